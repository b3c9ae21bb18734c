// The FTP client unit of the old-Windows upload: one session and one FTP
// connection at a time over the platform's FTP session layer, in active mode.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ftpsession.h"

class TForm;

extern FtpSession* ftp_session;
extern FtpConnection* ftp_connection;

// Opens the session and the connection (logged in). A session or connection
// left by an earlier call is closed first. False when either cannot be
// opened; a session opened before a failed connection is closed again.
// owner goes unused: the unit's boxes need no owner form.
bool FTP_Connect(TForm* owner, const std::string& host, const std::string& user,
                 const std::string& password, uint16_t port);
// The current remote directory, trimmed; empty when it cannot be had.
std::string FTP_CurrentDir(FtpConnection* connection);
// ".." goes to the parent, anything else is taken relative to the current
// directory ("" stays where it is). A refusal shows "N'a pas pu ouvrir %s.".
void FTP_ChangeDir(const std::string& dir);
// Binary put of a local file under remoteName; false when it did not arrive.
bool FTP_PutFile(const std::string& localPath, const std::string& remoteName);
// Closes the connection and the session (nothing open afterwards).
void FTP_Close();
