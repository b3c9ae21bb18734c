// The FTP part of the platform's Internet API: a session, an FTP connection on
// it (connected and logged in), the current remote directory, directory
// changes and binary puts. Written over libcurl in active mode (the server
// connects back for each data transfer), as the platform's FTP connections
// without the passive flag are.
//
// Handles are plain pointers: nullptr is the failed handle. Every call blocks
// until the server answers or a time-out ends it: connecting gives up after
// 15 s, a server answer after 30 s, a transfer that moves less than one byte a
// second for 30 s.
//
// Remote paths use "/" and are absolute from the server's root; the current
// directory is kept by the connection, starts at the login directory and is
// always in the server's own form ("/" or "/pub/data", no "/" at the end).
// Texts that would reach the server are refused when they hold CR, LF or NUL,
// so no text can add a command of its own; the password never appears in any
// message or log.
#pragma once

#include <cstdint>
#include <string>

struct FtpSession;
struct FtpConnection;

constexpr std::uint16_t INTERNET_INVALID_PORT_NUMBER = 0;  // use the service's default port
constexpr std::uint16_t INTERNET_DEFAULT_FTP_PORT = 21;

// Opens a session; nullptr only when out of memory.
FtpSession* InternetOpen(const std::string& agent);

// Connects to host:port (port 0 means 21) and logs in as user. nullptr when the
// host cannot be resolved or reached, the login is refused, the host text is
// not a valid host name, or user or password hold CR, LF or NUL. The
// connection belongs to the session.
FtpConnection* InternetConnect(FtpSession* session, const std::string& host, std::uint16_t port,
                               const std::string& user, const std::string& password);

// The current remote directory; false only for a null connection.
bool FtpGetCurrentDirectory(FtpConnection* connection, std::string& dir);

// Changes the current remote directory to dir, absolute ("/pub") or relative
// to the current one ("data", "..", "data/"). The server is asked; on success
// the connection's directory becomes the new one, on refusal (or an empty dir,
// or CR/LF/NUL in it) false and the directory stays where it was.
bool FtpSetCurrentDirectory(FtpConnection* connection, const std::string& dir);

// Uploads the local file byte for byte (binary type) under remoteName into the
// current remote directory, replacing a file of that name. false when the
// local file cannot be read, the name is empty, ".", "..", or holds CR, LF or
// NUL, or the server refuses or the transfer fails.
bool FtpPutFile(FtpConnection* connection, const std::string& localPath,
                const std::string& remoteName);

// Closes a connection (its control connection is ended with QUIT).
void InternetCloseHandle(FtpConnection* connection);
// Closes a session and every connection still open on it: their handles are
// no longer valid afterwards.
void InternetCloseHandle(FtpSession* session);

// Why the last call on the session or one of its connections failed, for a
// diagnostic; empty after a call that succeeded.
std::string InternetGetLastError(const FtpSession* session);
