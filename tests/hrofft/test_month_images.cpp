// The image folder lookup that the catch-up, the mark count and the live step
// share, and the month walk built on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "echo/month_images.h"
#include "tests/support/harness.h"

// A name is found as written when it is on disk so, else under another case
// from the one listing; nothing else of the folder is taken for an image.
TEST(ImageFolder, FindsANameAsWrittenElseWithoutCase) {
    Harness h(false);
    for (const char* name : {"ab2612150910.png", "AB2612150910.PNG", "Ab2612150920.Png", "ab2612150930QP.png",
                             "abc2612150940.png", "xb2612150950.png"})
        h.Write(name, "");
    std::filesystem::create_directory(h.Path("ab2612151000.png"));

    ImageFolder folder(h.Path("ab"));
    struct Case {
        const char* name;
        const char* on_disk;  // "" for none
    };
    const Case cases[] = {
        {"ab2612150910.png", "ab2612150910.png"},  // as written, though a case variant is there too
        {"AB2612150910.PNG", "AB2612150910.PNG"},
        {"ab2612150920.png", "Ab2612150920.Png"},
        {"ab2612150930.png", ""},  // a QP copy is no slot's image
        {"ab2612150940.png", ""},  // other prefixes
        {"ab2612150950.png", ""},
        {"ab2612151000.png", ""},  // a folder
    };
    for (const Case& c : cases)
        EXPECT_EQ(folder.Find(h.Path(c.name)), *c.on_disk ? h.Path(c.on_disk) : "") << c.name;

    // Listed once: a name that comes later is found only as written.
    h.Write("ab2612151010.png", "");
    h.Write("AB2612151020.PNG", "");
    EXPECT_EQ(folder.Find(h.Path("ab2612151010.png")), h.Path("ab2612151010.png"));
    EXPECT_EQ(folder.Find(h.Path("ab2612151020.png")), "");

    // What the live step keeps of a listing: every image of the prefix.
    folder.List();
    std::vector<std::string> listed = folder.Listed();
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{h.Path("AB2612150910.PNG"), h.Path("AB2612151020.PNG"),
                                                h.Path("Ab2612150920.Png"), h.Path("ab2612150910.png"),
                                                h.Path("ab2612151010.png")}));
}

// The slots of the day range in walk order, named in the prefix's case with
// ".png", each with the image on disk under its own name.
TEST(MonthImages, TheSlotsOfTheDayRangeInWalkOrder) {
    Harness h(false);
    h.Write("AB2611302350.PNG", "");
    h.Write("AB2611310000.PNG", "");
    const MonthImages walk(h.Path("AB"), 2026, 11, 30, 31);

    ASSERT_EQ(walk.Slots().size(), 2u * 144);
    const MonthImages::Slot& first = walk.Slots().front();
    EXPECT_EQ(first.name, h.Path("AB2611300000.png"));
    EXPECT_EQ(first.on_disk, "");
    const std::span<const MonthImages::Slot> last = walk.Day(30);
    ASSERT_EQ(last.size(), 144u);
    EXPECT_EQ(last[143].name, h.Path("AB2611302350.png"));
    EXPECT_EQ(last[143].on_disk, h.Path("AB2611302350.PNG"));
    const MonthImages::Slot& day31 = walk.Day(31)[0];
    EXPECT_EQ(&day31, &walk.Slots()[144]);
    EXPECT_EQ(day31.day, 31);
    EXPECT_EQ(day31.on_disk, h.Path("AB2611310000.PNG"));
    EXPECT_EQ(walk.Slots()[144 + 6 * 5 + 4].name, h.Path("AB2611310540.png"));
    EXPECT_EQ(walk.Slots()[144 + 6 * 5 + 4].hour, 5);
    EXPECT_EQ(walk.Slots()[144 + 6 * 5 + 4].minute, 40);
}
