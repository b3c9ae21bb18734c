// What the source choice and the live timers of the count-file sources share.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "app/state.h"

class TPagesDlg;
class TTimer;

enum class CountSource { MAnalyzer, MSD, SpectrumLab, Streak };

// The source name recorded in client_appli.
const char* SourceName(CountSource src);
TTimer& SourceTimer(TPagesDlg& d, CountSource src);
// Runs the source's reader on the input already set.
void RunReader(TPagesDlg& d, CountSource src);

// day_str, month_str, year_str and the monthly names from the clock fields.
void MonthNamesFromClock(TPagesDlg& d);

// Errors of a live tick, shown once the tick has returned: an error box that
// stays open for hours must not hold live mode up.
using TickErrors = std::vector<std::exception_ptr>;
// Runs step; its error is kept for the box unless one of the same key has
// been shown and not been followed by a success since. True when the step
// succeeded.
bool ErrorOnce(TPagesDlg& d, TickErrors& errors, const std::string& key, const std::function<void()>& step);
// Keeps the error e for the box unless one of the same key has been shown and
// not been forgotten since.
void KeepError(TPagesDlg& d, TickErrors& errors, const std::string& key, std::exception_ptr e);
// The keys that begin with prefix may be shown again.
void ForgetErrors(TPagesDlg& d, const std::string& prefix);
// Posts the kept errors to the error box, one after the other.
void ShowErrors(TickErrors& errors);
void ForgetErrors(TPagesDlg& d);

// What a failed choice puts back: the source that ran before, its settings
// and its timer, so an error never leaves live mode stopped.
struct SourceBefore {
    explicit SourceBefore(TPagesDlg& d);
    void Restore(TPagesDlg& d);
    // The groups of the state that a choice changes, as they were (the whole
    // state is not copied: it owns the upload run and the decoded image).
    struct Groups {
        FilesState files;
        ProfileState profile;
        SourcesState sources;
        ClockState clock;
    } S;
    std::vector<TTimer*> timers;
};
