// The FTP client unit over the session layer, against a real server.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/ftpserver.h"
#include "tests/upload/station.h"
#include "upload/ftp.h"

using namespace upload_test;

TEST(FtpUnit, ConnectChangeDirectoryAndPut) {
    TestFtpServer srv;
    START_FTP_SERVER_OR_SKIP(srv);
    srv.MakeDir("pub/data");
    Harness h;
    h.Write("a.txt", "bytes\r\n\xE9");

    EXPECT_FALSE(FTP_Connect(nullptr, "127.0.0.1", srv.User(), srv.Password(), ClosedPort()));
    EXPECT_EQ(ftp_session, nullptr);
    EXPECT_FALSE(FTP_Connect(nullptr, "127.0.0.1", srv.User(), "wrong", srv.Port()));
    EXPECT_EQ(ftp_session, nullptr);  // the session opened for it is closed again

    int sockets = OpenSockets();
    ASSERT_TRUE(FTP_Connect(nullptr, "127.0.0.1", srv.User(), srv.Password(), srv.Port()));
    EXPECT_EQ(FTP_CurrentDir(ftp_connection), "/");
    FTP_ChangeDir("");  // stays in the login folder
    EXPECT_EQ(FTP_CurrentDir(ftp_connection), "/");
    FTP_ChangeDir("pub");
    FTP_ChangeDir("data");
    EXPECT_EQ(FTP_CurrentDir(ftp_connection), "/pub/data");
    FTP_ChangeDir("..");
    EXPECT_EQ(FTP_CurrentDir(ftp_connection), "/pub");
    EXPECT_TRUE(h.dialogs.messages.empty());

    FTP_ChangeDir("none");  // refused: the box, and the folder stays
    ASSERT_EQ(h.dialogs.messages.size(), 1u);
    EXPECT_EQ(h.dialogs.messages[0].text, "N'a pas pu ouvrir /pub/none.");
    EXPECT_EQ(h.dialogs.messages[0].caption, "Erreur");
    EXPECT_EQ(h.dialogs.messages[0].buttons, TMsgDlgButtons{mbOK});
    EXPECT_EQ(FTP_CurrentDir(ftp_connection), "/pub");

    EXPECT_TRUE(FTP_PutFile(h.Path("a.txt"), "b {1}.txt"));
    EXPECT_EQ(srv.Read("pub/b {1}.txt"), "bytes\r\n\xE9");
    EXPECT_FALSE(FTP_PutFile(h.Path("missing.txt"), "c.txt"));
    EXPECT_FALSE(srv.Exists("pub/c.txt"));

    // A new connection closes the one before; closing leaves nothing open.
    ASSERT_TRUE(FTP_Connect(nullptr, "127.0.0.1", srv.User(), srv.Password(), srv.Port()));
    EXPECT_EQ(FTP_CurrentDir(ftp_connection), "/");
    FTP_Close();
    EXPECT_EQ(ftp_connection, nullptr);
    EXPECT_EQ(OpenSockets(), sockets);
}
