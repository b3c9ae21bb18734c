// The one way a file is rewritten whole, text and images alike: the new
// contents go to a temporary file in the same folder, are put on disk, and
// only then renamed over the file, whose folder is put on disk after. A
// failure on the way, a kill or a power cut leaves the old file whole.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <string>

// The temporary file that replaces NAME is ".NAME.tmpXXXXXX" in NAME's folder
// (six letters or digits), locked by its writer while open. One left behind by
// a killed run is removed the first time the next run writes NAME, or by
// RemoveStaleTempFiles.
class FileReplace {
public:
    // Starts replacing path (a program path). A symbolic link stays and the
    // file it points to is replaced. Raises EInOutError with the platform's
    // stock text: 3 when the folder is missing, 5 when the file is a folder or
    // read-only (no owner write bit, which binds root too) or the folder
    // refuses the temporary file. mode: the permission bits the file gets; -1
    // keeps those of the file replaced (0644 for a new file).
    explicit FileReplace(const std::string& path, int mode = -1);
    // Without Commit, the temporary file goes and the file stays as it was.
    ~FileReplace();
    FileReplace(const FileReplace&) = delete;
    FileReplace& operator=(const FileReplace&) = delete;

    // The buffered stream of the new contents, for encoders that write to a
    // FILE*; a failed write there is raised by CheckWrites or Commit.
    std::FILE* File() const;
    // Appends bytes; raises EInOutError when the write fails.
    void Write(const char* data, size_t size);
    // Raises the error of a failed write, if there was one.
    void CheckWrites() const;
    // Puts the contents on disk, renames them over the file and puts the
    // folder on disk. Raises EInOutError; a failure before the rename leaves
    // the old file whole and no temporary file.
    void Commit();

    struct State;

private:
    std::unique_ptr<State> s_;
};

// The system calls by which a replace reaches the disk, so that a test can
// fail one of them or watch their order. Names are file-system names: target
// is the file replaced, temp its temporary file, folder target's folder.
// Each returns what the system call returns, with errno set on failure.
class ReplaceCalls {
public:
    virtual ~ReplaceCalls() = default;
    virtual ssize_t Write(int fd, const void* data, size_t size, const std::string& target);
    virtual int SyncFile(int fd, const std::string& target);
    virtual int Rename(const std::string& temp, const std::string& target);
    virtual int SyncFolder(int fd, const std::string& folder, const std::string& target);
};

// Puts calls in place of the system's while it lives (window thread only).
class ScopedReplaceCalls {
public:
    explicit ScopedReplaceCalls(ReplaceCalls& calls);
    ~ScopedReplaceCalls();
    ScopedReplaceCalls(const ScopedReplaceCalls&) = delete;
    ScopedReplaceCalls& operator=(const ScopedReplaceCalls&) = delete;

private:
    ReplaceCalls* before_;
};

// Removes every stale temporary file in folder (a program path) that no live
// writer holds.
void RemoveStaleTempFiles(const std::string& folder);
