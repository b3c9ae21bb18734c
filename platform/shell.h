// The desktop shell, the running-process list and the version query.
#pragma once

#include <string>
#include <vector>

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;

// Result codes of the shell's "open" as the Windows shell gives them: above 32
// is success; 2 file not found, 3 path not found, 5 access denied, 8 out of
// memory, 11 bad format, 31 no association.
constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_PNF = 3;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_OOM = 8;
constexpr int ERROR_BAD_FORMAT = 11;
constexpr int SE_ERR_NOASSOC = 31;
constexpr int SE_OK = 42;

// The shell operations, replaceable so tests can record what would be started.
class Shell {
public:
    virtual ~Shell() = default;
    // Opens a web address in the default browser (xdg-open, detached).
    virtual int OpenUrl(const std::string& url);
    // Starts a program without waiting, never through a command interpreter:
    // args are handed over one by one. A ".exe" runs through wine when wine is
    // installed. show is SW_HIDE or SW_SHOWNORMAL. stdin_text, when not empty,
    // is written to the child's standard input (then closed), byte for byte.
    // The program, its arguments and the folder are the program's texts
    // (Windows-1252); the child gets them in the system's UTF-8.
    virtual int StartProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::string& workdir, int show, const std::string& stdin_text = "");
    // Waits up to timeout_ms (-1: without limit) for a program this process
    // started to end; true with its exit code (128 + signal when killed) once
    // it has ended, false while it still runs or when pid is unknown. Once its
    // exit has been taken, the child is forgotten (its pid is unknown then).
    virtual bool WaitProgram(long pid, int timeout_ms, int* exit_code);
    // Process id of the last program StartProgram started (0: none yet).
    long LastStartedPid() const { return last_pid_; }

protected:
    long last_pid_ = 0;
};
Shell& TheShell();
// Replaces the shell (tests); nullptr restores the real one.
void SetShell(Shell* shell);

// The program file to start for name: folder/name when that is an executable
// file, else the first executable name on an absolute entry of PATH (relative
// entries are skipped, so the current folder never supplies a program); ""
// when there is none. Names and the result are the program's texts.
std::string FindProgram(const std::string& name, const std::string& folder);

// The platform's ShellExecute: verb "open" of a web address or a program file.
int ShellExecute(const std::string& verb, const std::string& file, const std::string& params,
                 const std::string& dir, int show);

// One running process as the process snapshot lists it, in the program's
// code page.
struct ProcessEntry {
    std::string exe;      // full executable path
    std::string arg0;     // first command-line argument
    std::string cmdline;  // whole command line, blanks between arguments
};
std::vector<ProcessEntry> ProcessSnapshot();
// Overrides the snapshot (tests); an empty function restores /proc.
void SetProcessSnapshotSource(std::vector<ProcessEntry> (*source)());

// The platform's major and minor version numbers; 0.0 on Linux unless set.
struct WinVersion {
    int major = 0;
    int minor = 0;
};
WinVersion GetWinVersion();
void SetWinVersion(int major, int minor);
