// The program's files through the real start-up and handlers: folders under
// names outside ASCII, and what a killed run left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/harness.h"

namespace fs = std::filesystem;

namespace {

// Tests copy this fixture into their own folder under another name, so that the name can carry the
// month the harness clock shows.
const std::string kBulletin = std::string(FIXTURES_DIR) + "/chart/Dupont_J_052023vesk.TXT";

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The same folder name as the file system spells it and as the program does.
struct Accented {
    // utf8 goes to std::filesystem and chdir, ansi is what the program's own state and settings
    // are compared with. An e acute is C3 A9 in the first and the single byte E9 in the second.
    std::string utf8, ansi;
};

TEST(AccentedPaths, StationFolderUnderAnAccentedName) {
    Harness h;
    const Accented folder{h.Path("Station M\xC3\xA9t\xC3\xA9o"), h.Path("Station M\xE9t\xE9o")};
    fs::create_directory(folder.utf8);
    fs::copy_file(h.Path("no_file.png"), folder.utf8 + "/no_file.png");
    // Must come before Start: the program takes its application directory from the current folder,
    // as the check on app_directory shows.
    ASSERT_EQ(chdir(folder.utf8.c_str()), 0);

    TPagesDlg& d = h.Start();
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(h.dialogs.messages.empty()) << h.dialogs.messages.front().text;
    EXPECT_EQ(h.state.files.app_directory, folder.ansi);
    EXPECT_EQ(d.Image1->Picture().Pixel(0, 0), clGray);  // the placeholder was found
    h.Destroy();

    for (const char* f : {"data", "hrofft", "img", "vesk"}) EXPECT_TRUE(fs::is_directory(folder.utf8 + "/" + f)) << f;
    for (const char* f : {"TINTS.INI", "PROCESS.INI", "OBSERVER.INI"})
        EXPECT_TRUE(fs::is_regular_file(folder.utf8 + "/" + f)) << f;
    // File names are plain bytes here, so a path used without conversion would have made a second
    // folder beside the right one.
    EXPECT_FALSE(fs::exists(folder.ansi));  // nothing under the code page's bytes
    // The settings keep the program's code page.
    const std::string tints = h.Read(folder.ansi + "/TINTS.INI");
    EXPECT_TRUE(Holds(tints, "[Directory]\r\n" + folder.ansi + "\r\n"));
    EXPECT_FALSE(Holds(tints, folder.utf8));
}

TEST(AccentedPaths, BulletinPickedInAnAccentedFolder) {
    Harness h;  // the clock reads 2026-12-15 10:00
    TPagesDlg& d = h.Start();
    // The literal is split before "chargements" because c is a hex digit and would be read as part
    // of the escape \xA9.
    const Accented folder{h.Path("T\xC3\xA9l\xC3\xA9" "chargements"), h.Path("T\xE9l\xE9" "chargements")};
    fs::create_directory(folder.utf8);
    fs::copy_file(kBulletin, folder.utf8 + "/Station_122026vesk.TXT");
    // The dialog answers in the program's code page.
    h.dialogs.files.push_back(folder.ansi + "/Station_122026vesk.TXT");

    Application().Dispatch([&] { d.OpenVESKFile1Click(nullptr); });

    EXPECT_TRUE(h.dialogs.messages.empty()) << h.dialogs.messages.front().text;
    EXPECT_EQ(h.state.files.distant_directory, folder.ansi);
    EXPECT_EQ(h.state.files.current_file, folder.ansi + "/Station_122026vesk.TXT");
    EXPECT_EQ(h.state.month.table[5][1], 7);
    EXPECT_EQ(h.state.month.table[31][23], 12345);
    // Picking a file also moves the current folder, seen once as the disk spells it and once as
    // the program does.
    EXPECT_EQ(fs::current_path(), fs::path(folder.utf8));
    EXPECT_EQ(GetCurrentDir(), folder.ansi);
    const std::string tints = h.Read("TINTS.INI");
    EXPECT_TRUE(Holds(tints, "[Distant Directory]\r\n" + folder.ansi + "\r\n"));
    EXPECT_FALSE(Holds(tints, folder.utf8));
}

TEST(StaleTempFiles, StartUpClearsTheProgramFolders) {
    Harness h;
    // A stale name has a leading dot, the target's name, ".tmp" and exactly six letters or digits.
    // The kept names each miss one part: no dot, no ".tmp", or seven characters at the end.
    const char* stale[] = {".TINTS.INI.tmpAb12Cd", "data/.NAME_dec152026.dat.tmpx1Y2z3",
                           "img/.NAME_122026.jpg.tmp000000", "vesk/.NAME_122026vesk.TXT.tmpQwErTy",
                           "hrofft/.x.tmpzzzzzz"};
    const char* kept[] = {"notes.tmp", "data/.hidden", "img/.a.tmp1234567"};
    // The folders are made by hand because the leftovers must be in place before start-up runs its
    // sweep.
    for (const char* f : {"data", "hrofft", "img", "vesk"}) fs::create_directory(h.Path(f));
    for (const char* f : stale) h.Write(f, "half");
    for (const char* f : kept) h.Write(f, "theirs");

    h.Start();
    for (const char* f : stale) EXPECT_FALSE(h.Exists(f)) << f;
    for (const char* f : kept) EXPECT_EQ(h.Read(f), "theirs") << f;
}

// The read-only attribute is the owner's write bit, so it binds root too.
TEST(ReadOnlyFiles, BulletinAndSettingsAreRefusedAndKept) {
    Harness h;
    TPagesDlg& d = h.Start();
    d.ComboBox3->SetText("3");
    d.ComboBox4->SetText("2026");
    d.vesk_factoryClick(nullptr);
    const std::string bulletin = h.Path("vesk/NAME_032026vesk.TXT");
    const std::string old = h.Read(bulletin);
    ASSERT_FALSE(old.empty());
    // The table now differs from the file, so unchanged bytes afterwards prove that the save was
    // refused and not merely without effect.
    h.state.month.table[1][0] = 77;
    chmod(bulletin.c_str(), 0444);
    // Through the button the error ends as a message; the direct call to writetintsini below lets
    // the exception out to the caller.
    d.saveveskbt->UserClick();
    ASSERT_EQ(h.dialogs.messages.size(), 1u);
    EXPECT_EQ(h.dialogs.messages[0].text, "Acc\xE8s au fichier refus\xE9");
    EXPECT_EQ(h.Read(bulletin), old);

    const std::string tints = h.Read("TINTS.INI");
    chmod(h.Path("TINTS.INI").c_str(), 0444);
    h.state.settings.language = "FR";
    EXPECT_THROW(d.writetintsini(), EInOutError);
    EXPECT_EQ(h.Read("TINTS.INI"), tints);
    chmod(h.Path("TINTS.INI").c_str(), 0644);  // the window writes it once more on its way out
}

TEST(ConversionError, AHugeLineIsQuotedByItsStart) {
    Harness h;
    const std::string junk(10 * 1024 * 1024, 'z');
    // The junk stands where start-up expects a number. Start still returns, and the one message
    // quotes 80 of the ten million bytes followed by "...".
    h.Write("PROCESS.INI", CrLf({"[HROFFT Original Count]", "N", "[Echo heigt]", junk, "[Threshold]", "30"}));
    h.Start();
    ASSERT_EQ(h.dialogs.messages.size(), 1u);
    EXPECT_EQ(h.dialogs.messages[0].text, "'" + junk.substr(0, 80) + "...' n'est pas une valeur enti\xE8re correcte");
}

}  // namespace
