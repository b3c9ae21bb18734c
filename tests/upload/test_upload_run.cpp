// Upload runs against a real FTP server on 127.0.0.1 with the real curl.
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/shell.h"
#include "tests/support/ftpserver.h"
#include "tests/upload/station.h"
#include "units/helpers.h"

using namespace upload_test;

namespace {

// Runs whole uploads from the page's controls: a station gets its settings, the start button's
// handler launches the run, and Finish waits for its end. The outcome is then compared in several
// places: the files on the server, the captions and progress bar, the two counters, the dialogs
// and the live timers. Some tests put a script named curl in the program folder first, to record
// what the run passes to it. The PATH and the Windows version belong to the whole process, so a
// test that changes them has to put them back.
const char* const kPassword = "p \"q\\ r";  // quotes, a backslash and blanks

// No text the program showed or left on a control holds the secret.
void ExpectSecretKept(Station& st, const std::string& secret) {
    // A dialog is checked by its full text, so a secret inside a longer message is found too.
    for (const auto& m : st.h.dialogs.messages) EXPECT_EQ(m.text.find(secret), std::string::npos) << m.text;
    for (TControl* c : std::initializer_list<TControl*>{st.d->ftp_file, st.d->Label21, st.d->Label16,
                                                        st.d->transfertaborded, st.d->upload_password})
        EXPECT_EQ(c->Caption().find(secret), std::string::npos) << c->Name();
    // Stricter than the captions: the edit has to be empty, so call this after a save or a run,
    // not while a password is typed in.
    EXPECT_EQ(st.d->upload_password->Text(), "");
}

// A curl stand-in in the program folder: records each start's arguments and
// standard input, then hands them on to the real curl (or just ends well).
void WriteWrapper(Station& st, bool passOn) {
    // The real curl's location is looked up first and written into the script, which therefore
    // does not have to search for a program of its own name.
    std::string curl = FindProgram("curl", "");
    ASSERT_FALSE(curl.empty());
    // The loop takes the first free number, so the first start leaves start1.args and
    // start1.stdin, the second start2. Brackets around each argument make blanks and empty
    // arguments visible. As cat uses up the standard input, the real curl gets it back from the
    // file. exec makes curl's exit code the script's own; "exit 0" reports success with nothing
    // sent.
    st.h.Write("curl", "#!/bin/sh\n"
                       "i=1; while [ -e start$i.args ]; do i=$((i+1)); done\n"
                       "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > start$i.args\n"
                       "cat > start$i.stdin\n" +
                           std::string(passOn ? "exec " + curl + " \"$@\" < start$i.stdin\n" : "exit 0\n"));
    chmod(st.h.Path("curl").c_str(), 0755);
}

// Builds the same text as the script's printf, so {"-q", "-g"} becomes "[-q]\n[-g]\n" and can be
// compared with a recorded .args file.
std::string Args(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& a : v) s += "[" + a + "]\n";
    return s;
}

}  // namespace

TEST(UploadRun, BothFilesArriveAndThePageSaysSo) {
    TestFtpServer srv("observer", kPassword);
    START_FTP_SERVER_OR_SKIP(srv);
    Station st;
    st.Settings(srv.Host(), srv.Port(), srv.User(), srv.Password());
    // Removed before the start, so that finding it at the end proves that the run wrote it.
    std::filesystem::remove(st.h.Path("OBSERVER.INI"));
    // Has to exist before the click, or the first values would be missed.
    Recorder rec({st.d->ftp_progress, st.d->ftp_file});

    st.d->ftp_startClick(nullptr);
    // On its way: the page locked, the live timers running again.
    EXPECT_TRUE(st.d->S.upload.running);
    // The guard is already free while the transfer is under way, so the live source is not held up
    // for the length of an upload.
    EXPECT_EQ(st.S().busy, 0);
    EXPECT_TRUE(st.d->timer_update_manalyzer.Enabled());
    EXPECT_TRUE(st.d->Timer_update_streakv8.Enabled());
    EXPECT_FALSE(st.d->ftp_start->Enabled());
    EXPECT_TRUE(st.d->ftp_stop->Enabled());
    ASSERT_TRUE(st.Finish());

    const std::string vesk = st.base + "vesk.TXT", jpg = st.base + ".jpg";
    // Pins down what makes this run a hard one: the file name holds quotes, braces, brackets, "#",
    // "%" and a byte above ASCII, so the checks below cover its quoting and encoding as well.
    EXPECT_EQ(st.base, "O'Brien_\"{x}\"_[1]_#5%:\xE9_122026");
    EXPECT_EQ(Listing(srv.Home()), (std::vector<std::string>{jpg, vesk}));  // sorted
    EXPECT_EQ(srv.Read(vesk), Station::Bulletin());
    EXPECT_EQ(srv.Read(jpg), st.h.Read("img/" + jpg));
    // The last value is 0, not 100: the bar is cleared when the run ends.
    EXPECT_EQ(rec.values[st.d->ftp_progress], (std::vector<std::string>{"25", "50", "75", "100", "0"}));
    EXPECT_EQ(rec.values[st.d->ftp_file],
              (std::vector<std::string>{vesk, jpg, "Files uploaded on vesk server : " + vesk + " and " + jpg}));
    EXPECT_EQ(st.d->Label16->Caption(), "Transfer done : 1");
    EXPECT_EQ(st.d->transfertaborded->Caption(), "Transfer aborted :  : 0");
    // rfind with position 0 tests for a prefix. The text is fixed up to the hour, and what follows
    // is left open.
    EXPECT_EQ(st.d->Label21->Caption().rfind("Last Transfer : 2026-12-15@10:", 0), 0u) << st.d->Label21->Caption();
    EXPECT_TRUE(st.h.Exists("OBSERVER.INI"));  // the first run saves the profile
    st.ExpectIdle();
    ExpectSecretKept(st, kPassword);
}

// Each case fails on the bulletin, the first of the two files, and the run stops there: one abort
// is counted, not two, and the JPEG is not sent.
TEST(UploadRun, FailuresAreCountedAndLeaveNothingBehind) {
    TestFtpServer srv("observer", kPassword);
    START_FTP_SERVER_OR_SKIP(srv);
    TestFtpServer ro("reader", kPassword);
    ro.SetReadOnly(true);
    START_FTP_SERVER_OR_SKIP(ro);
    SilentServer silent;

    struct Case {
        const char* what;
        // A row has either a server, which then gives port and account, or a bare port used with
        // the account "observer".
        TestFtpServer* server;  // nullptr: the port below
        int port;
        std::string password;
        bool bulletin;
        const char* failure;  // after the file name
    } cases[] = {
        {"wrong password", &srv, 0, "wrong", true, " (curl exit code 67: login refused)"},
        {"closed port", nullptr, ClosedPort(), kPassword, true, " (curl exit code 7: no connection to the server)"},
        {"silent server", nullptr, silent.Port(), kPassword, true,
         " (curl exit code 28: the server did not answer in time)"},
        {"missing bulletin", &srv, 0, kPassword, false, " (curl exit code 26: the local file cannot be read)"},
        {"read-only account", &ro, 0, kPassword, true, " (curl exit code 25: the server refused the file)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new station per row starts the counters at 0, so the expected 1 belongs to this row
        // alone.
        Station st(c.bulletin);
        // Both limits are cut to 2 seconds, as the silent server case lasts until one of them runs
        // out.
        st.d->S.upload.curl_connect_timeout = 2;
        st.d->S.upload.curl_time_limit = 2;
        st.Settings("127.0.0.1", c.server ? c.server->Port() : c.port, c.server ? c.server->User() : "observer",
                    c.password);
        st.d->ftp_start->UserClick();
        ASSERT_TRUE(st.Finish());
        EXPECT_EQ(st.d->ftp_file->Caption(), "Transfer failed : " + st.base + "vesk.TXT" + c.failure);
        EXPECT_EQ(st.S().upload.transfer_aborted_count, 1);
        EXPECT_EQ(st.S().upload.transfer_done_count, 0);
        EXPECT_EQ(st.d->transfertaborded->Caption(), "Transfer aborted :  : 1");
        EXPECT_EQ(st.d->Label16->Caption(), "Transfer done : 0");
        // Telling for the missing bulletin: login and server are fine there, so a JPEG sent after
        // the failure would be listed.
        EXPECT_TRUE(Listing(srv.Home()).empty());
        EXPECT_TRUE(Listing(ro.Home()).empty());
        // A failed transfer is reported by the caption and the counter, not by a box.
        EXPECT_TRUE(st.h.dialogs.messages.empty());
        st.ExpectIdle();
    }
}

TEST(UploadRun, SecretGoesOnlyToCurlsInputAndSettingsStayOwnerOnly) {
    TestFtpServer srv("observer", kPassword);
    START_FTP_SERVER_OR_SKIP(srv);
    Station st;
    WriteWrapper(st, true);

    // The settings as a user enters them on the page.
    st.d->Page_control->SetActivePage(st.d->internet_sheet);
    // Cleared so that the list compared below holds just what the save itself shows.
    st.h.dialogs.messages.clear();
    st.d->upload_server->UserType("127.0.0.1");
    st.d->upload_port->UserType(IntToStr(srv.Port()));
    st.d->upload_account->UserType(srv.User());
    st.d->upload_password->UserType(kPassword);
    EXPECT_NE(st.d->upload_password->PasswordChar, 0);
    st.d->upload_save->UserClick();
    EXPECT_EQ(st.h.dialogs.Texts(), std::vector<std::string>{"FTP server settings saved."});
    // The save empties the edit, so at the next save an empty edit has to mean "unchanged" and not
    // "no password".
    EXPECT_EQ(st.d->upload_password->Text(), "");
    struct stat sb;
    ASSERT_EQ(stat(st.h.Path("UPLOAD.INI").c_str(), &sb), 0);
    EXPECT_EQ(sb.st_mode & 0777, 0600u);
    EXPECT_EQ(st.h.Read("UPLOAD.INI"), CrLf({"[Server]", "127.0.0.1", "[Port]", IntToStr(srv.Port()), "[Account]",
                                             srv.User(), "[Password]", kPassword}));
    // Saving again with the password edit left empty keeps the password.
    st.d->upload_save->UserClick();
    EXPECT_EQ(ReadUploadSettings(st.h.Path("UPLOAD.INI")).password, kPassword);

    st.d->ftp_startClick(nullptr);
    ASSERT_TRUE(st.Finish());
    EXPECT_EQ(st.d->Label16->Caption(), "Transfer done : 1") << st.d->ftp_file->Caption();
    EXPECT_EQ(srv.Read(st.base + "vesk.TXT"), Station::Bulletin());

    // curl reads the local name in UTF-8 and sends the server the name's
    // Windows-1252 bytes, spelt out in the address.
    const std::string url = "ftp://127.0.0.1:" + IntToStr(srv.Port()) + "/";
    // Spelt out by hand instead of calling the program's encoder, which could hide a mistake by
    // making it on both sides: "'" is %27, "\"" is %22, the byte E9 is %E9.
    const std::string remote = "O%27Brien_%22%7Bx%7D%22_%5B1%5D_%235%25%3A%E9_122026";
    auto expected = [&](const std::string& file, const std::string& remoteFile) {
        return Args({"-q", "-g", "-s", "-S", "--proto", "=ftp", "--connect-timeout", "10", "-m", "60", "-K", "-",
                     "-T", SysPath(file), url + remoteFile});
    };
    // The whole argument list has to match, so a password slipped in as an extra argument would
    // fail here.
    EXPECT_EQ(st.h.Read("start1.args"), expected("vesk/" + st.base + "vesk.TXT", remote + "vesk.TXT"));
    EXPECT_EQ(st.h.Read("start2.args"), expected("img/" + st.base + ".jpg", remote + ".jpg"));
    EXPECT_FALSE(st.h.Exists("start3.args"));
    const std::string user = "user = \"observer:p \\\"q\\\\ r\"\n";
    EXPECT_EQ(st.h.Read("start1.stdin"), user);
    EXPECT_EQ(st.h.Read("start2.stdin"), user);
    ExpectSecretKept(st, kPassword);
}

TEST(UploadRun, RefusalsAndAMissingCurlLeaveTheLiveTimersRunning) {
    struct Case {
        const char* what;
        std::string server, account, password;
        // dsl false selects "no internet"; data false shows the ftp_no_live control, which stands
        // for having nothing to send.
        bool dsl, data;
        const char* message;
    } cases[] = {
        {"no connection type", "h", "a", "p", false, true, "Please check Internet Connection type "},
        {"no data", "h", "a", "p", true, false, "Please select Live processing or VESK file to transfer !"},
        {"empty settings", "", "", "", true, true,
         "Please enter the FTP server, the account and the password on the Internet FTP Transfer page first !"},
        {"host with a path", "h/x", "a", "p", true, true,
         "The FTP server must be a bare host name (letters, digits, dots and hyphens), without ftp://, user, port "
         "or folder !"},
        {"account with a colon", "h", "a:b", "p", true, true, "The FTP account must not hold \":\" or a line break !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Station st;
        if (!c.server.empty()) st.Settings(c.server, 21, c.account, c.password);
        if (!c.dsl) st.d->no_internet->SetChecked(true);
        if (!c.data) st.d->ftp_no_live->Show();
        // Taken after the row's setup and before the click, so the later comparison sees the
        // effect of the refusal alone.
        bool startEnabled = st.d->ftp_start->Enabled();
        st.h.dialogs.messages.clear();
        // Starts as false and is set while the box is open, so the check fails if no box appears.
        // Looking after the click would show just the state once the box had closed.
        bool liveDuringBox = false;
        st.h.dialogs.whileOpen = [&] { liveDuringBox = st.d->timer_update_manalyzer.Enabled() && !st.S().busy; };
        st.d->ftp_startClick(nullptr);
        EXPECT_TRUE(liveDuringBox);  // the box waits without holding the live source
        EXPECT_FALSE(st.d->S.upload.running);
        EXPECT_EQ(st.h.dialogs.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(st.d->ftp_start->Enabled(), startEnabled);  // a refusal touches no control
        EXPECT_FALSE(st.d->ftp_stop->Enabled());
        EXPECT_TRUE(st.d->timer_update_manalyzer.Enabled());
        EXPECT_EQ(st.S().busy, 0);
        // Neither count goes below zero, so a sum of 0 means that both are unchanged.
        EXPECT_EQ(st.S().upload.transfer_aborted_count + st.S().upload.transfer_done_count, 0);
    }

    // No curl in the program folder nor on the PATH: the error box, counters
    // unchanged, everything unlocked and running again.
    Station st;
    // Complete settings, so the run passes the checks above and gets as far as starting curl.
    st.Settings("127.0.0.1", ClosedPort(), "observer", kPassword);
    // Copied into a string because setenv may invalidate the pointer that getenv returned; a null
    // pointer must not reach the string either.
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", st.h.dir.c_str(), 1);
    st.h.dialogs.messages.clear();
    bool liveDuringBox = false;
    st.h.dialogs.whileOpen = [&] { liveDuringBox = st.d->timer_update_manalyzer.Enabled() && !st.S().busy; };
    st.d->ftp_start->UserClick();
    // Put back before the checks, as later tests in the same process look for curl on the PATH.
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_TRUE(liveDuringBox);
    EXPECT_EQ(st.h.dialogs.Texts(), std::vector<std::string>{"Error #2: File \"curl\" not found"});
    EXPECT_EQ(st.S().upload.transfer_aborted_count + st.S().upload.transfer_done_count, 0);
    st.ExpectIdle();
}

TEST(UploadRun, OldWindowsPutsTheFilesThroughTheFtpUnit) {
    TestFtpServer srv("observer", kPassword);
    START_FTP_SERVER_OR_SKIP(srv);
    // The destructor resets the version on each way out, including a failed ASSERT, which returns
    // from the test early.
    struct Restore {
        ~Restore() { SetWinVersion(0, 0); }
    } restore;
    SetWinVersion(4, 10);
    {
        Station st;
        st.S().settings.os_name = WindowsVersionName();
        ASSERT_EQ(st.S().settings.os_name, "Windows 98");
        WriteWrapper(st, false);  // curl only records: what arrives came through the unit
        st.Settings(srv.Host(), srv.Port(), srv.User(), srv.Password());
        Recorder rec({st.d->ftp_progress});
        // Counted with the server already running, so an equal number after the run means that the
        // unit left no connection open.
        int sockets = OpenSockets();
        st.d->ftp_startClick(nullptr);
        ASSERT_TRUE(st.Finish());
        EXPECT_EQ(OpenSockets(), sockets);
        EXPECT_EQ(srv.Read(st.base + "vesk.TXT"), Station::Bulletin());
        EXPECT_EQ(srv.Read(st.base + ".jpg"), st.h.Read("img/" + st.base + ".jpg"));
        EXPECT_TRUE(st.h.Exists("start2.args"));  // curl had both files too
        EXPECT_EQ(rec.values[st.d->ftp_progress], (std::vector<std::string>{"25", "50", "75", "100", "0"}));
        // Both files went through two transports, yet the run counts as one transfer.
        EXPECT_EQ(st.S().upload.transfer_done_count, 1);
        EXPECT_EQ(st.S().upload.transfer_aborted_count, 0);
        EXPECT_TRUE(st.h.dialogs.messages.empty());
        st.ExpectIdle();
        ExpectSecretKept(st, kPassword);
    }
    {
        Station st(false);  // no bulletin: the unit's put fails, curl (recording only) does not
        // The server is shared with the block above, whose bulletin would otherwise still be there
        // and look as if this run had sent it.
        for (const auto& f : Listing(srv.Home())) std::filesystem::remove(srv.Path(f));
        st.S().settings.os_name = WindowsVersionName();
        WriteWrapper(st, false);
        st.Settings(srv.Host(), srv.Port(), srv.User(), srv.Password());
        st.d->ftp_startClick(nullptr);
        ASSERT_TRUE(st.Finish());
        // The unit goes on to the JPEG after the bulletin's put has failed, whereas a curl failure
        // ends the run at the first file.
        EXPECT_EQ(Listing(srv.Home()), std::vector<std::string>{st.base + ".jpg"});
        // Both counters move in one run: the unit's failed put adds the abort, and the recording
        // curl, which ends with 0 for both files, adds the done.
        EXPECT_EQ(st.S().upload.transfer_aborted_count, 1);
        EXPECT_EQ(st.S().upload.transfer_done_count, 1);
        EXPECT_EQ(st.d->transfertaborded->Caption(), "Transfer aborted :  : 1");
        st.ExpectIdle();
    }
    {
        Station st;  // the server unreachable for both transports
        st.S().settings.os_name = WindowsVersionName();
        st.Settings("127.0.0.1", ClosedPort(), "observer", kPassword);
        int sockets = OpenSockets();
        st.d->ftp_startClick(nullptr);
        ASSERT_TRUE(st.Finish());
        // A refused connection has to give its socket back too.
        EXPECT_EQ(OpenSockets(), sockets);
        // Unit and curl both fail, but the run adds a single abort.
        EXPECT_EQ(st.S().upload.transfer_aborted_count, 1);
        EXPECT_EQ(st.S().upload.transfer_done_count, 0);
        EXPECT_EQ(st.d->transfertaborded->Caption(), "Transfer aborted :  : 1");
        st.ExpectIdle();
    }
}
