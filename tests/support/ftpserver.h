// A real FTP server for the tests: tests/support/ftpserver.py (pyftpdlib) on
// 127.0.0.1 at a free port, one user with write permission whose home is a
// fresh temporary folder. The server ends with this object (or by itself
// after ten minutes), so none lingers.
//
//   TestFtpServer srv;                 // in a test body or SetUp
//   START_FTP_SERVER_OR_SKIP(srv);     // skips when python3/pyftpdlib are missing
//   ... connect to srv.Host(), srv.Port() as srv.User() / srv.Password() ...
//   EXPECT_EQ(srv.Read("sub/file.txt"), bytes);
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

class TestFtpServer {
public:
    enum class Status { Running, Missing, Failed };

    explicit TestFtpServer(std::string user = "observer", std::string password = "s3cret pass");
    ~TestFtpServer();
    TestFtpServer(const TestFtpServer&) = delete;
    TestFtpServer& operator=(const TestFtpServer&) = delete;

    // Starts the server. Missing when python3 or pyftpdlib is not installed,
    // Failed when it did not start otherwise; Why() tells which.
    Status Start();
    // Before Start: the user may list and read but not write.
    void SetReadOnly(bool ro) { read_only_ = ro; }
    const std::string& Why() const { return why_; }
    // Ends the server and waits for it (also done by the destructor).
    void Stop();

    std::string Host() const { return "127.0.0.1"; }
    int Port() const { return port_; }
    const std::string& User() const { return user_; }
    const std::string& Password() const { return password_; }

    // The server's root folder on disk and paths inside it ("sub/a.txt").
    const std::string& Home() const { return home_; }
    std::string Path(const std::string& rel) const { return home_ + "/" + rel; }
    std::string Read(const std::string& rel) const;  // whole file; throws when missing
    bool Exists(const std::string& rel) const;
    void MakeDir(const std::string& rel) const;

    // The script, found next to this helper's source file; the python is
    // $STATION_PYTHON when set, else /usr/bin/python3. With STATION_FTP_VERBOSE
    // set, the server logs every command on stderr.
    static std::string ScriptPath();
    static std::string Python();

private:
    TempFolder home_folder_{"station-ftp"};
    std::string user_, password_, home_, why_;
    int port_ = 0;
    long pid_ = 0;
    int stdin_fd_ = -1;
    bool read_only_ = false;
};

// Starts srv in a test body or SetUp: skips the test when the server's
// software is missing, fails it when the server does not start.
#define START_FTP_SERVER_OR_SKIP(srv)                                              \
    do {                                                                           \
        switch ((srv).Start()) {                                                   \
            case TestFtpServer::Status::Running: break;                            \
            case TestFtpServer::Status::Missing: GTEST_SKIP() << (srv).Why();      \
            case TestFtpServer::Status::Failed: FAIL() << (srv).Why();             \
        }                                                                          \
    } while (0)
