// Remote path helpers of the FTP client.
#include <gtest/gtest.h>

#include "units/module.h"

// A count beyond the length gives the whole text, and 0 gives an empty one.
TEST(RemotePath, TailStr) {
    EXPECT_EQ(TailStr("abc", 5), "abc");
    EXPECT_EQ(TailStr("abc", 1), "c");
    EXPECT_EQ(TailStr("abc", 3), "abc");
    EXPECT_EQ(TailStr("", 1), "");
    EXPECT_EQ(TailStr("abc", 0), "");
}

TEST(RemotePath, AddSlashAndParentPath) {
    // AddSlash trims blanks at both ends but decides on the untrimmed text: "/pub/ " ends in a
    // blank, so it gains a second slash. ParentPath trims nothing and keeps all up to the last
    // slash, so "pub" gives "".
    struct Case {
        const char* in;
        const char* added;
        const char* parent;
    } cases[] = {
        {"/pub", "/pub/", "/"},
        {"/pub/", "/pub/", "/pub/"},
        {"", "/", ""},
        {"/pub/ ", "/pub//", "/pub/"},  // the last character is the blank
        {" /pub\t", "/pub/", " /"},
        {"/pub/data", "/pub/data/", "/pub/"},
        {"pub", "pub/", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AddSlash(c.in), c.added) << "[" << c.in << "]";
        EXPECT_EQ(ParentPath(c.in), c.parent) << "[" << c.in << "]";
    }
}
