// The handlers of the "Internet FTP Transfer" page.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "tests/upload/station.h"

using namespace upload_test;

namespace {

std::vector<TControl*> nine(TPagesDlg& d) {
    return {d.save_jpg_ftp, d.ftp_start, d.jpgeveryday, d.ftp_hour, d.ftp_daily,
            d.ftp_hourly,   d.ftp_12h,   d.ftp_6h,      d.ftp_10mn};
}
int enabled(const std::vector<TControl*>& cs) {
    int n = 0;
    for (TControl* c : cs) n += c->Enabled();
    return n;
}

const char* const kNoData = "Please select Live processing or VESK file to transfer !";

}  // namespace

TEST(InternetPage, ButtonsSetTheControlsAndWriteSettingsOnlyOnThePage) {
    Station st;
    TPagesDlg& d = *st.d;
    Harness& h = st.h;
    EXPECT_EQ(enabled(nine(d)), 9);
    std::filesystem::remove(h.Path("TINTS.INI"));
    d.no_internet->SetChecked(true);  // as the settings reader does at start
    EXPECT_EQ(enabled(nine(d)), 0);
    d.ftp_modem->SetChecked(true);
    EXPECT_EQ(enabled(nine(d)), 9);
    d.ftp_10mn->SetChecked(true);
    EXPECT_FALSE(h.Exists("TINTS.INI"));

    d.Page_control->SetActivePage(d.internet_sheet);
    EXPECT_FALSE(h.Exists("TINTS.INI"));  // a connection is chosen: showing writes nothing
    d.ftp_hour->UserType("7h");
    EXPECT_EQ(st.S().settings.daily_upload_hour, 7);
    d.ftp_hour->UserType("25h");  // no such hour: the one before stays
    EXPECT_EQ(st.S().settings.daily_upload_hour, 7);
    d.ftp_daily->UserClick();
    EXPECT_NE(h.Read("TINTS.INI").find("[INTERNET CONNEX. TYPE]\r\nMODEM\r\n[FTP TRANSFER]\r\nDAILY\r\n7\r\n"),
              std::string::npos);
    d.ftp_dsl->UserClick();
    d.ftp_hourly->UserClick();
    EXPECT_NE(h.Read("TINTS.INI").find("DSL\r\n[FTP TRANSFER]\r\nHOURLY\r\n"), std::string::npos);
    d.jpgeveryday->UserClick();
    EXPECT_EQ(st.S().settings.jpg_every_day, "YES");
    EXPECT_NE(h.Read("TINTS.INI").find("[JPG EVERY DAY]\r\nYES\r\n"), std::string::npos);
    d.jpgeveryday->UserClick();
    EXPECT_EQ(st.S().settings.jpg_every_day, "NO");
    d.no_internet->UserClick();
    EXPECT_EQ(enabled(nine(d)), 0);
    EXPECT_NE(h.Read("TINTS.INI").find("NO INTERNET\r\n[FTP TRANSFER]\r\nNO INTERNET\r\n"), std::string::npos);
}

// The hour box takes an hour only from a whole hour, and once the user is
// done with it (another choice of the page, another tab, the page shown
// again) it shows the hour that TINTS.INI holds.
TEST(InternetPage, TheHourBoxAndTintsIniAgree) {
    Station st;
    TPagesDlg& d = *st.d;
    StationState& S = st.S();
    d.Page_control->SetActivePage(d.internet_sheet);
    d.ftp_hourly->SetChecked(true);
    d.ftp_hour->UserType("7h");
    for (const char* keys : {"9", "99", "99h"}) d.ftp_hour->UserType(keys);
    EXPECT_EQ(S.settings.daily_upload_hour, 9);  // "9" was a whole hour on the way
    EXPECT_EQ(d.ftp_hour->Text(), "99h");  // still being typed
    d.ftp_daily->UserClick();
    EXPECT_EQ(d.ftp_hour->Text(), "9h");
    EXPECT_NE(st.h.Read("TINTS.INI").find("[FTP TRANSFER]\r\nDAILY\r\n9\r\n"), std::string::npos);

    d.ftp_hour->UserType("");  // an emptied box is the hour 0
    d.Page_control->UserSelectPage(d.huegrid);
    EXPECT_EQ(d.ftp_hour->Text(), "0h");
    EXPECT_EQ(S.settings.daily_upload_hour, 0);

    // Left while the program changed the page, shown again by the program.
    d.Page_control->UserSelectPage(d.internet_sheet);
    d.ftp_hour->UserType("12 h");
    d.ftp_hour->UserType("12 hx");
    d.TabSheet1->Show();
    d.internet_sheet->Show();
    EXPECT_EQ(d.ftp_hour->Text(), "12h");
    EXPECT_EQ(S.settings.daily_upload_hour, 12);
}

TEST(InternetPage, ShowingThePage) {
    Station st;
    TPagesDlg& d = *st.d;
    Harness& h = st.h;
    WriteUploadSettings(h.Path("UPLOAD.INI"), UploadSettings{"ftp.example.org", "2121", "station", "secret"});
    d.ftp_no_live->Show();  // no source loaded yet
    std::filesystem::remove(h.Path("OBSERVER.INI"));
    h.dialogs.messages.clear();
    d.Page_control->SetActivePage(d.internet_sheet);
    EXPECT_EQ(h.dialogs.Texts(), std::vector<std::string>{kNoData});
    EXPECT_EQ(enabled({d.save_jpg_ftp, d.ftp_start, d.jpgeveryday}), 0);
    EXPECT_TRUE(h.Exists("OBSERVER.INI"));
    EXPECT_EQ(st.S().settings.os_name, "Unknown (Windows 0.0)");
    EXPECT_EQ(d.upload_server->Text(), "ftp.example.org");
    EXPECT_EQ(d.upload_port->Text(), "2121");
    EXPECT_EQ(d.upload_account->Text(), "station");
    EXPECT_EQ(d.upload_password->Text(), "");  // never shown

    // Every time it is shown; with data the three come back.
    d.Page_control->SetActivePage(d.observerp);
    d.Page_control->SetActivePage(d.internet_sheet);
    EXPECT_EQ(h.dialogs.Texts(), (std::vector<std::string>{kNoData, kNoData}));
    d.ftp_no_live->Hide();
    d.Page_control->SetActivePage(d.observerp);
    d.Page_control->SetActivePage(d.internet_sheet);
    EXPECT_EQ(h.dialogs.messages.size(), 2u);
    EXPECT_EQ(enabled({d.save_jpg_ftp, d.ftp_start, d.jpgeveryday}), 3);

    // Name and e-mail gate: the name "name" in any case counts as missing.
    d.AllVESKfiles1->SetEnabled(true);
    d.timer_update_vesk_live.SetEnabled(true);
    d.Page_control->SetActivePage(d.observerp);
    st.S().profile.observer_name_edit = "NaMe";
    d.Page_control->SetActivePage(d.internet_sheet);
    EXPECT_FALSE(d.AllVESKfiles1->Enabled());
    EXPECT_FALSE(d.timer_update_vesk_live.Enabled());
}

TEST(InternetPage, SavingRefusesSettingsThatCannotBeUsed) {
    Station st;
    TPagesDlg& d = *st.d;
    d.Page_control->SetActivePage(d.internet_sheet);
    st.h.dialogs.messages.clear();
    d.upload_server->UserType("ftp://host/pub");
    d.upload_account->UserType("station");
    d.upload_password->UserType("secret");
    d.upload_save->UserClick();
    ASSERT_EQ(st.h.dialogs.messages.size(), 1u);
    EXPECT_NE(st.h.dialogs.messages[0].text.find("bare host name"), std::string::npos);
    EXPECT_FALSE(st.h.Exists("UPLOAD.INI"));
    EXPECT_EQ(d.upload_password->Text(), "secret");  // still there to correct the rest
}

// The settings file holds Windows-1252: a character outside it would be
// saved as "?" and the login refused with no word why, since the password is
// never shown again. A "?" typed as such is saved.
TEST(InternetPage, SavingRefusesCharactersTheSettingsFileCannotHold) {
    const struct {
        const char* account;
        const char* password;  // as the view hands them over, UTF-8
        const char* refusal;   // "": saved
    } cases[] = {
        {"station", "p\xC5\x91\xE2\x9C\x93\xE2\x82\xAC", "The FTP password holds a character that cannot be saved"},
        {"stati\xC5\x91n", "secret", "The FTP account holds a character that cannot be saved"},
        {"station?", "why?\xE2\x82\xAC", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        Station st;
        TPagesDlg& d = *st.d;
        const std::string ini = st.h.Path("UPLOAD.INI");
        WriteUploadSettings(ini, UploadSettings{"ftp.example.org", "21", "old", "old"});
        const std::string before = st.h.Read("UPLOAD.INI");
        d.Page_control->SetActivePage(d.internet_sheet);
        st.h.dialogs.messages.clear();
        d.upload_account->UserTypeUtf8(c.account);
        d.upload_password->UserTypeUtf8(c.password);
        d.upload_save->UserClick();
        ASSERT_EQ(st.h.dialogs.messages.size(), 1u);
        if (*c.refusal) {
            EXPECT_EQ(st.h.dialogs.messages[0].text.rfind(c.refusal, 0), 0u) << st.h.dialogs.messages[0].text;
            EXPECT_EQ(st.h.Read("UPLOAD.INI"), before);
        } else {
            EXPECT_EQ(st.h.dialogs.Texts(), std::vector<std::string>{"FTP server settings saved."});
            const UploadSettings saved = ReadUploadSettings(ini);
            EXPECT_EQ(saved.account, "station?");
            EXPECT_EQ(saved.password, "why?\x80");
        }
    }
}

// A hand-written UPLOAD.INI that others may read is made the owner's alone
// when it is first read, and the box says so once.
TEST(InternetPage, AnUploadIniOthersCanReadIsMadePrivateOnce) {
    Station st;
    Harness& h = st.h;
    h.Write("UPLOAD.INI", CrLf({"[Server]", "ftp.example.org", "[Port]", "21", "[Account]", "me", "[Password]", "pw"}));
    chmod(h.Path("UPLOAD.INI").c_str(), 0644);
    for (int i = 0; i < 2; ++i) {
        st.d->Page_control->SetActivePage(st.d->internet_sheet);
        h.loop.Advance(10);
        st.d->Page_control->SetActivePage(st.d->observerp);
    }
    struct stat s;
    ASSERT_EQ(stat(h.Path("UPLOAD.INI").c_str(), &s), 0);
    EXPECT_EQ(s.st_mode & 0777, 0600u);
    ASSERT_EQ(h.dialogs.messages.size(), 1u);
    EXPECT_NE(h.dialogs.messages[0].text.find("readable by its owner only"), std::string::npos);
    EXPECT_EQ(st.d->upload_server->Text(), "ftp.example.org");
}
