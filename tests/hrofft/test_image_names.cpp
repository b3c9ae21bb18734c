/*
 * Runs a table of paths through the check for an HROFFT image name and, for the valid ones, the
 * split that yields the prefix before the ten-digit stamp.
 */
#include <gtest/gtest.h>

#include "app/names.h"

TEST(ImageNames, PrefixAndValidity) {
    struct Case {
        const char* path;
        bool valid;
        const char* prefix;
    };
    // The refused rows each break one thing, such as minute 15, hour 24 or month 00; in the last,
    // only the folder carries a stamp.
    const Case cases[] = {
        {"/h/img/ab2612150910.png", true, "/h/img/ab"},
        {"/h/img/ab202612150910.PNG", true, "/h/img/ab20"},  // four-digit year: the century stays in the prefix
        {"/h/img/station-7_2612150910.png", true, "/h/img/station-7_"},
        {"/h/img/2612150910.png", true, "/h/img/"},
        {"/h/img/ab2612150915.png", false, nullptr},
        {"/h/img/ab2612152400.png", false, nullptr},
        {"/h/img/ab2600150900.png", false, nullptr},
        {"/h/img/ab2612000900.png", false, nullptr},
        {"/h/img/ab2612150910QP.png", false, nullptr},
        {"/h/img/ab2612150910.jpg", false, nullptr},
        {"/h/img/ab26121509x0.png", false, nullptr},
        {"/h/2612150910.png/x.png", false, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsHrofftImageName(c.path), c.valid) << c.path;
        if (c.prefix) EXPECT_EQ(HrofftImagePrefix(c.path), c.prefix) << c.path;
    }
}
