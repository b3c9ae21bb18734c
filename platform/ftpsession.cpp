#include "platform/ftpsession.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/sysutils.h"

struct FtpSession {
    std::string agent;
    std::string lastError;
    std::vector<FtpConnection*> connections;
};

struct FtpConnection {
    FtpSession* session = nullptr;
    CURL* curl = nullptr;
    std::string base;  // "ftp://host:port/"
    std::string dir;   // current remote directory, absolute and normalised
    char errbuf[CURL_ERROR_SIZE] = {};
};

namespace {

bool GlobalInit() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ok;
}

// A text that goes into an FTP command line: CR or LF would end the command
// and start another one, NUL would cut it short.
bool SafeForCommand(const std::string& s) {
    return s.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

// The server's form of a path: "/" + segments, "." and empty segments
// dropped, ".." taking one back (never above the root), no "/" at the end.
std::string Resolve(const std::string& current, const std::string& dir) {
    std::string path = dir.starts_with('/') ? dir : current + "/" + dir;
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string seg = path.substr(i, j - i);
        if (seg == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!seg.empty() && seg != ".") {
            parts.push_back(seg);
        }
        i = j + 1;
    }
    std::string out;
    for (const auto& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

std::string Escape(CURL* curl, const std::string& s) {
    char* e = curl_easy_escape(curl, s.data(), static_cast<int>(s.size()));
    if (!e) throw std::bad_alloc();
    std::string out(e);
    curl_free(e);
    return out;
}

// The URL of a directory. Every "/" of the path is escaped too, so the whole
// path is one URL segment that no name can leave; libcurl decodes it and,
// with the single-CWD method, sends it in one "CWD <path>". The leading "%2F"
// makes it absolute rather than relative to the login directory.
std::string DirUrl(FtpConnection* c, const std::string& dir) {
    return c->base + Escape(c->curl, dir) + (dir == "/" ? "" : "/");
}

size_t Discard(char*, size_t size, size_t n, void*) { return size * n; }

size_t ReadFile(char* buf, size_t size, size_t n, void* user) {
    FILE* f = static_cast<FILE*>(user);
    size_t got = std::fread(buf, 1, size * n, f);
    if (got == 0 && std::ferror(f)) return CURL_READFUNC_ABORT;
    return got;
}

void Fail(FtpSession* s, const std::string& why) {
    if (s) s->lastError = why;
}

// Runs one request on the connection's handle, so the control connection of
// the previous request is used again (libcurl logs in again by itself when
// the server has closed it meanwhile).
bool Perform(FtpConnection* c, const std::string& url, const std::string& what) {
    c->errbuf[0] = '\0';
    CURLcode rc = curl_easy_setopt(c->curl, CURLOPT_URL, url.c_str());
    if (rc == CURLE_OK) rc = curl_easy_perform(c->curl);
    if (rc != CURLE_OK) {
        Fail(c->session, what + ": " + (c->errbuf[0] ? c->errbuf : curl_easy_strerror(rc)));
        return false;
    }
    c->session->lastError.clear();
    return true;
}

void Destroy(FtpConnection* c) {
    if (c->curl) curl_easy_cleanup(c->curl);
    delete c;
}

// "ftp://host:port/", the host checked by libcurl's URL parser so that no
// host text can bring in a path, a user or another port.
bool BaseUrl(const std::string& host, std::uint16_t port, std::string& out) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
    if (!u) return false;
    std::string h = host;
    if (h.find(':') != std::string::npos && !h.starts_with('[')) h = "[" + h + "]";
    if (curl_url_set(u.get(), CURLUPART_SCHEME, "ftp", 0) != CURLUE_OK ||
        curl_url_set(u.get(), CURLUPART_HOST, h.c_str(), 0) != CURLUE_OK ||
        curl_url_set(u.get(), CURLUPART_PORT, std::to_string(port).c_str(), 0) != CURLUE_OK)
        return false;
    char* url = nullptr;
    if (curl_url_get(u.get(), CURLUPART_URL, &url, 0) != CURLUE_OK) return false;
    out = url;
    curl_free(url);
    if (!out.ends_with('/')) out += "/";
    return true;
}

}  // namespace

FtpSession* InternetOpen(const std::string& agent) {
    if (!GlobalInit()) return nullptr;
    try {
        return new FtpSession{agent, {}, {}};
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

FtpConnection* InternetConnect(FtpSession* session, const std::string& host, std::uint16_t port,
                               const std::string& user, const std::string& password) {
    if (!session) return nullptr;
    if (port == INTERNET_INVALID_PORT_NUMBER) port = INTERNET_DEFAULT_FTP_PORT;
    if (!SafeForCommand(user) || !SafeForCommand(password)) {
        Fail(session, "user name or password holds a line break");
        return nullptr;
    }
    FtpConnection* c = nullptr;
    try {
        c = new FtpConnection;
        c->session = session;
        if (!BaseUrl(host, port, c->base)) {
            Fail(session, "not a valid host name: " + host);
            delete c;
            return nullptr;
        }
        c->curl = curl_easy_init();
        if (!c->curl) throw std::bad_alloc();
        CURL* h = c->curl;
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, c->errbuf);
#if LIBCURL_VERSION_NUM >= 0x075500
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "ftp");
#else
        curl_easy_setopt(h, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_FTP));
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_FTP));
#endif
        curl_easy_setopt(h, CURLOPT_USERNAME, user.c_str());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.c_str());
        curl_easy_setopt(h, CURLOPT_FTPPORT, "-");  // active: the server connects back
        curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
        curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
        curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 0L);
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 15L);
        curl_easy_setopt(h, CURLOPT_ACCEPTTIMEOUT_MS, 15000L);
        curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, 30L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 30L);
        curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Discard);
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
        if (!Perform(c, c->base, "connection to " + host + " failed")) {
            Destroy(c);
            return nullptr;
        }
        // The login directory, from the server's answer to PWD; a server
        // that gives none, or not a path from its root, is taken to log in
        // at its root.
        char* entry = nullptr;
        curl_easy_getinfo(h, CURLINFO_FTP_ENTRY_PATH, &entry);
        c->dir = Resolve("/", entry && entry[0] == '/' ? entry : "/");
        session->connections.push_back(c);
        return c;
    } catch (const std::bad_alloc&) {
        Fail(session, "out of memory");
        if (c) Destroy(c);
        return nullptr;
    }
}

bool FtpGetCurrentDirectory(FtpConnection* connection, std::string& dir) {
    if (!connection) return false;
    dir = connection->dir;
    return true;
}

bool FtpSetCurrentDirectory(FtpConnection* connection, const std::string& dir) {
    if (!connection) return false;
    if (dir.empty() || !SafeForCommand(dir)) {
        Fail(connection->session, "not a directory name: " + dir);
        return false;
    }
    std::string target = Resolve(connection->dir, dir);
    curl_easy_setopt(connection->curl, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(connection->curl, CURLOPT_NOBODY, 1L);
    if (!Perform(connection, DirUrl(connection, target), "cannot open " + target)) return false;
    connection->dir = target;
    return true;
}

bool FtpPutFile(FtpConnection* connection, const std::string& localPath,
                const std::string& remoteName) {
    if (!connection) return false;
    FtpSession* s = connection->session;
    if (remoteName.empty() || remoteName == "." || remoteName == ".." ||
        !SafeForCommand(remoteName)) {
        Fail(s, "not a file name: " + remoteName);
        return false;
    }
    std::unique_ptr<FILE, decltype(&std::fclose)> f(std::fopen(SysPath(localPath).c_str(), "rb"),
                                                   std::fclose);
    struct stat st {};
    if (!f || fstat(fileno(f.get()), &st) != 0 || !S_ISREG(st.st_mode)) {
        Fail(s, "cannot read " + localPath);
        return false;
    }
    CURL* h = connection->curl;
    curl_easy_setopt(h, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, ReadFile);
    curl_easy_setopt(h, CURLOPT_READDATA, f.get());
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(st.st_size));
    bool ok = Perform(connection,
                      DirUrl(connection, connection->dir) + Escape(h, remoteName),
                      "cannot put " + remoteName);
    curl_easy_setopt(h, CURLOPT_READDATA, nullptr);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(-1));
    return ok;
}

void InternetCloseHandle(FtpConnection* connection) {
    if (!connection) return;
    auto& list = connection->session->connections;
    list.erase(std::remove(list.begin(), list.end(), connection), list.end());
    Destroy(connection);
}

void InternetCloseHandle(FtpSession* session) {
    if (!session) return;
    for (FtpConnection* c : session->connections) Destroy(c);
    delete session;
}

std::string InternetGetLastError(const FtpSession* session) {
    return session ? session->lastError : std::string();
}
