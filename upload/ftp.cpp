/*
 * Holds one session and one connection in two globals, which FTP_Connect fills and FTP_Close sets
 * back to null. FTP_PutFile and FTP_ChangeDir work on the global connection, so FTP_Connect must
 * have returned true before them. A directory change asks the server where it is, builds the whole
 * target path from the answer and sends that.
 */
#include "upload/ftp.h"

#include "platform/application.h"
#include "platform/sysutils.h"
#include "units/module.h"

FtpSession* ftp_session = nullptr;
FtpConnection* ftp_connection = nullptr;

void FTP_Close() {
    // Closing the session closes its connection too.
    if (ftp_session) InternetCloseHandle(ftp_session);
    ftp_session = nullptr;
    ftp_connection = nullptr;
}

bool FTP_Connect(TForm*, const std::string& host, const std::string& user,
                 const std::string& password, uint16_t port) {
    FTP_Close();
    ftp_session = InternetOpen("Tiny FTP");
    if (!ftp_session) return false;
    ftp_connection = InternetConnect(ftp_session, host, port, user, password);
    if (!ftp_connection) {
        FTP_Close();
        return false;
    }
    return true;
}

std::string FTP_CurrentDir(FtpConnection* connection) {
    std::string dir;
    if (!FtpGetCurrentDirectory(connection, dir)) return "";
    return Trim(dir);
}

void FTP_ChangeDir(const std::string& dir) {
    std::string cur = FTP_CurrentDir(ftp_connection);
    // From "/pub", "img" gives "/pub/img" and ".." gives "/".
    std::string target = dir == ".." ? ParentPath(cur) : AddSlash(cur) + dir;
    if (!FtpSetCurrentDirectory(ftp_connection, target))
        MessageBoxText("N'a pas pu ouvrir " + target + ".", "Erreur", mtConfirmation, {mbOK});
}

bool FTP_PutFile(const std::string& localPath, const std::string& remoteName) {
    return FtpPutFile(ftp_connection, localPath, remoteName);
}
