// The FTP session API against a real server on 127.0.0.1, in active mode.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/ftpsession.h"
#include "tests/support/ftpserver.h"

namespace {

// The "?" stays if the call fails, so a later comparison cannot pass by chance. EXPECT is used
// because ASSERT needs a function returning void.
std::string Dir(FtpConnection* c) {
    std::string d = "?";
    EXPECT_TRUE(FtpGetCurrentDirectory(c, d));
    return d;
}

// Gives each test its own server, session and logged-in connection, with pub/data on the server
// and a separate folder for the files to send. If SetUp skips or fails, gtest leaves out the test
// body but still calls TearDown, which may then find just part of this in place.
class FtpSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        START_FTP_SERVER_OR_SKIP(srv);
        srv.MakeDir("pub/data");
        // Beside the server's folder and not inside it, so that local files do not show up among
        // the uploaded ones.
        local = srv.Home() + "-local";
        std::filesystem::create_directories(local);
        session = InternetOpen("Tiny FTP");
        ASSERT_NE(session, nullptr);
        // The session exists before the connection and also holds the error text, as
        // InternetGetLastError takes the session.
        conn = InternetConnect(session, srv.Host(), srv.Port(), srv.User(), srv.Password());
        ASSERT_NE(conn, nullptr) << InternetGetLastError(session);
    }
    void TearDown() override {
        // The tests leave conn open; closing the session is the one clean-up call made here.
        InternetCloseHandle(session);
        std::error_code ec;
        // The name is still empty if SetUp was skipped before setting it. The error code keeps a
        // failed removal from throwing.
        if (!local.empty()) std::filesystem::remove_all(local, ec);
    }
    // The unnamed stream is closed at the end of its statement, so the bytes are in the file
    // before the path is returned. Binary mode keeps line ends as given.
    std::string Local(const std::string& name, const std::string& bytes) {
        std::string p = local + "/" + name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

    TestFtpServer srv;
    std::string local;
    FtpSession* session = nullptr;
    FtpConnection* conn = nullptr;
};

TEST_F(FtpSessionTest, StartsInTheLoginDirectory) {
    EXPECT_EQ(Dir(conn), "/");
}

TEST_F(FtpSessionTest, ChangesDirectoryRelativeAbsoluteAndUp) {
    // The steps share one connection, so each starts where the one before ended: "data/" is taken
    // from /pub. The reported path has no dots and no trailing slash, apart from the root itself.
    struct Step {
        const char* to;
        const char* now;
    } steps[] = {
        {"pub", "/pub"},        {"data/", "/pub/data"}, {"..", "/pub"},
        {"/", "/"},             {"/pub/data", "/pub/data"}, {"/pub/", "/pub"},
        {"./data/../data", "/pub/data"},
    };
    for (const auto& s : steps) {
        EXPECT_TRUE(FtpSetCurrentDirectory(conn, s.to)) << s.to << ": "
                                                        << InternetGetLastError(session);
        EXPECT_EQ(Dir(conn), s.now) << "after " << s.to;
    }
    // The server really is there: a put lands in pub/data.
    ASSERT_TRUE(FtpPutFile(conn, Local("here.txt", "x"), "here.txt"));
    EXPECT_EQ(srv.Read("pub/data/here.txt"), "x");
}

TEST_F(FtpSessionTest, RefusedChangeKeepsTheDirectory) {
    // An existing name that is not a folder, as opposed to the missing ones.
    std::ofstream(srv.Path("pub/plain.txt")) << "not a folder";
    ASSERT_TRUE(FtpSetCurrentDirectory(conn, "pub"));
    // Relative, absolute, plain file and empty text: each must fail without moving the reported
    // directory.
    for (const char* bad : {"missing", "/pub/data/missing", "plain.txt", ""}) {
        EXPECT_FALSE(FtpSetCurrentDirectory(conn, bad)) << bad;
        EXPECT_EQ(Dir(conn), "/pub") << "after " << bad;
    }
    // The control connection survives the refusal and the server is still in /pub.
    ASSERT_TRUE(FtpPutFile(conn, Local("after.txt", "ok"), "after.txt"))
        << InternetGetLastError(session);
    EXPECT_EQ(srv.Read("pub/after.txt"), "ok");
}

TEST_F(FtpSessionTest, PutsBinaryBytesUnchangedAndReplaces) {
    std::string bytes = "line 1\r\nline 2\n\r12\xB0 N\r\n";
    // The length is given because the text starts with a zero byte, which would otherwise end it
    // at once.
    bytes += std::string("\0\xFF\x1A", 3);
    // 7919 is odd, so the pattern runs through all 256 byte values again and again. The largest
    // product, about 554 million, still fits an int.
    for (int i = 0; i < 70000; ++i) bytes += static_cast<char>((i * 7919) & 0xFF);
    ASSERT_TRUE(FtpPutFile(conn, Local("obs_012026vesk.TXT", bytes), "obs_012026vesk.TXT"))
        << InternetGetLastError(session);
    EXPECT_EQ(srv.Read("obs_012026vesk.TXT"), bytes);

    // A later run of the month replaces the file with its new, shorter content.
    ASSERT_TRUE(FtpPutFile(conn, Local("short", "new\r\n"), "obs_012026vesk.TXT"));
    EXPECT_EQ(srv.Read("obs_012026vesk.TXT"), "new\r\n");

    // An empty file is a file too.
    ASSERT_TRUE(FtpPutFile(conn, Local("empty", ""), "empty.txt"));
    EXPECT_EQ(srv.Read("empty.txt"), "");
}

TEST_F(FtpSessionTest, RemoteNameArrivesExactlyAsGiven) {
    // Characters that mean something in a URL stay part of the name.
    const std::string name = "a b#?%41;&=+@~.jpg";
    ASSERT_TRUE(FtpPutFile(conn, Local("pic", "jpg"), name)) << InternetGetLastError(session);
    EXPECT_EQ(srv.Read(name), "jpg");
}

TEST_F(FtpSessionTest, LocalFileUnderAnAccentedName) {
    Local("M\xC3\xA9t\xC3\xA9o.txt", "x");  // on disk in UTF-8, held in the code page
    // \xE9 is the code page's single byte for the letter that UTF-8 stores as \xC3\xA9, so the
    // name has to be converted before the file is opened.
    ASSERT_TRUE(FtpPutFile(conn, local + "/M\xE9t\xE9o.txt", "meteo.txt")) << InternetGetLastError(session);
    EXPECT_EQ(srv.Read("meteo.txt"), "x");
}

TEST_F(FtpSessionTest, MissingLocalFileFailsAndConnectionGoesOn) {
    EXPECT_FALSE(FtpPutFile(conn, local + "/nope.txt", "nope.txt"));
    EXPECT_FALSE(FtpPutFile(conn, local, "folder.txt"));  // a folder is not a file
    // A file that cannot be read must not leave an empty one on the server either.
    EXPECT_FALSE(srv.Exists("nope.txt"));
    EXPECT_FALSE(srv.Exists("folder.txt"));
    ASSERT_TRUE(FtpPutFile(conn, Local("ok.txt", "ok"), "ok.txt"));
    EXPECT_EQ(srv.Read("ok.txt"), "ok");
}

TEST_F(FtpSessionTest, RefusesTextsThatWouldAddCommands) {
    std::ofstream(srv.Path("keep.txt")) << "keep";
    std::string file = Local("f.txt", "f");
    // A CR or LF inside the name would end the FTP command and let the rest run as a second one,
    // here a delete. The zero byte needs the explicit length 3. The last three texts name no file.
    for (const std::string& name : {std::string("x\r\nDELE keep.txt"), std::string("x\nDELE keep.txt"),
                                    std::string("x\rDELE keep.txt"), std::string("x\0y", 3),
                                    std::string(""), std::string("."), std::string("..")}) {
        EXPECT_FALSE(FtpPutFile(conn, file, name));
    }
    // The directory text goes into a command as well, so the same rule holds for it.
    EXPECT_FALSE(FtpSetCurrentDirectory(conn, "pub\r\nDELE keep.txt"));
    EXPECT_EQ(Dir(conn), "/");
    EXPECT_EQ(srv.Read("keep.txt"), "keep");
    // Nothing but keep.txt and the pub folder on the server.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(srv.Home())) {
        (void)e;
        ++entries;
    }
    // The sent file lies outside the server's folder and is not counted, so any third entry would
    // come from a name that was let through.
    EXPECT_EQ(entries, 2);
}

// Login failures need a server but no open connection.
TEST(FtpConnect, RefusedLoginGivesNullAndKeepsThePasswordOut) {
    // This server gets a known login, so that the password can be searched for in the error text.
    TestFtpServer srv("observer", "right-password");
    START_FTP_SERVER_OR_SKIP(srv);
    FtpSession* s = InternetOpen("Tiny FTP");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(InternetConnect(s, srv.Host(), srv.Port(), srv.User(), "wrong-password"), nullptr);
    EXPECT_NE(InternetGetLastError(s), "");
    // The message may say that the login failed but must not quote the password that was tried.
    EXPECT_EQ(InternetGetLastError(s).find("wrong-password"), std::string::npos);
    // A wrong user with the right password is refused in the same way.
    EXPECT_EQ(InternetConnect(s, srv.Host(), srv.Port(), "nobody", "right-password"), nullptr);
    // Line breaks in the account texts never reach the server.
    EXPECT_EQ(InternetConnect(s, srv.Host(), srv.Port(), "observer\r\nSITE x", "right-password"),
              nullptr);
    EXPECT_EQ(InternetConnect(s, srv.Host(), srv.Port(), srv.User(), "right-password\nQUIT"),
              nullptr);
    // The session is still good for a right login.
    FtpConnection* c = InternetConnect(s, srv.Host(), srv.Port(), srv.User(), "right-password");
    EXPECT_NE(c, nullptr) << InternetGetLastError(s);
    // The connection is closed before the session it was opened from.
    InternetCloseHandle(c);
    InternetCloseHandle(s);
}

TEST(FtpConnect, UnreachableOrInvalidHostGivesNull) {
    // A port that was free a moment ago: nothing listens there.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // sin_port stays 0, which lets the system choose a free port in bind().
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    // Reads back which port was chosen; it comes in network byte order and is converted below.
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len), 0);
    // Once the socket is closed nothing listens on the port, so a connection to it is refused.
    close(fd);
    std::uint16_t port = ntohs(a.sin_port);

    FtpSession* s = InternetOpen("Tiny FTP");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(InternetConnect(s, "127.0.0.1", port, "u", "p"), nullptr);
    EXPECT_NE(InternetGetLastError(s), "");
    // The host must be a bare name or address. An empty text, a path, a user, a port or a blank in
    // it makes the call fail, since port and login have arguments of their own.
    for (const char* host : {"", "127.0.0.1/pub", "user@127.0.0.1", "127.0.0.1:21", "a b"})
        EXPECT_EQ(InternetConnect(s, host, port, "u", "p"), nullptr) << host;
    InternetCloseHandle(s);
}

}  // namespace
