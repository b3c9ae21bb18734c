// The four count-file readers. Each parses its input into a table of its own
// and replaces month.table only once the whole input has been read, so an
// input that cannot be opened, or fails part way, leaves the counts shown and
// the bulletin written from them as they were. The inputs are other
// programs' files: their lines are read cut to a bounded length.
#include "app/names.h"
#include "app/pagesdlg.h"
#include "chart/bulletin_format.h"
#include "platform/linereader.h"
#include "sources/count_lines.h"

namespace {

MonthTable EmptyTable() {
    MonthTable t;
    for (auto& row : t) row.fill(-1);
    return t;
}

// The busy bar: by step, back to 0 at the wrap point.
void Advance(TProgressBar* bar, int step, bool wrapAtOrAbove) {
    int p = bar->Position();
    if (wrapAtOrAbove ? p >= 100 : p == 100) p = 0;
    bar->SetPosition(p + step);
}

[[noreturn]] void FolderMissing() { throw EInOutError(ioPathNotFound, InOutErrorText(ioPathNotFound)); }

// MAnalyzer and Spectrum Lab: one file of stamped lines.
void ReadStamped(TPagesDlg& d, int width, int step, bool wrapAtOrAbove) {
    StationState& S = d.S;
    Application().ProcessMessages();
    BoundedTextReader r(S.files.current_file);
    MonthTable t = EmptyTable();
    while (!r.Eof()) {
        Advance(d.processbar, step, wrapAtOrAbove);
        if (auto c = ParseStampedLine(r.ReadLn(), S.clock.year, S.clock.month, width))
            t[size_t(c->day)][size_t(c->hour)] = c->count;
    }
    r.Close();
    S.month.table = t;
    d.processbar->SetPosition(0);
}

// One Streak v 8 day file into row day of t: the row starts empty, the file
// holds the whole day.
void ReadStreakDay(TPagesDlg& d, const std::string& path, int day, MonthTable& t) {
    BoundedTextReader r(path);
    t[size_t(day)].fill(-1);
    while (!r.Eof()) {
        Advance(d.processbar, 1, false);
        if (auto c = ParseStreakLine(r.ReadLn())) t[size_t(day)][size_t(c->hour)] = c->count;
    }
    r.Close();
}

}  // namespace

void TPagesDlg::mhdata_factoryClick(TObject*) { ReadStamped(*this, 0, 25, true); }

void TPagesDlg::spectrum_lab_factoryClick(TObject*) { ReadStamped(*this, 6, 1, false); }

void TPagesDlg::msd_factoryClick(TObject*) {
    Application().ProcessMessages();
    // A folder that is not there (a share not mounted) is an error, not a
    // month without data written over the bulletin.
    if (!DirectoryExists(S.files.distant_directory)) FolderMissing();
    MonthTable t = EmptyTable();
    for (int day = 1; day <= 31; ++day) {
        S.files.current_file = S.files.distant_directory + "/" + MsdDayFileName(day, S.clock.month, S.clock.year);
        const std::string path = ResolveNoCase(S.files.current_file);
        if (!FileExists(path)) continue;
        // One line per hour: what follows the 24th is never read.
        BoundedTextReader r(path);
        for (int hour = 0; hour < 24 && !r.Eof(); ++hour) {
            Advance(processbar, 25, true);
            t[size_t(day)][size_t(hour)] = ParseMsdLine(r.ReadLn());
        }
        r.Close();
    }
    S.month.table = t;
    processbar->SetPosition(0);
}

// A Streak v 8 file holds one day; the bulletin holds the month. The import
// starts from the month's own bulletin and reads every day file of the month
// found in the folder, so the other days survive and a new month starts
// empty.
void TPagesDlg::streakv8_factoryClick(TObject*) {
    Application().ProcessMessages();
    const int month = LenientInt(Copy(S.sources.streakv8_stamp, 3, 2));
    const int year = LenientInt(Copy(S.sources.streakv8_stamp, 5, 4));
    MonthTable t = EmptyTable();
    if (month == S.clock.month && year == S.clock.year) {
        std::string folder = ExtractFileDir(S.files.current_file);
        if (folder.empty()) folder = S.files.distant_directory;
        if (!DirectoryExists(folder)) FolderMissing();
        const std::string own =
            S.files.app_directory + "/vesk/" + BulletinName(S.profile.observer_name, TwoDigits(month), IntToStr(year));
        if (FileExists(own)) ReadBulletinRows(own, t);
        // The file chosen gives the folder: each day's row comes from that
        // day's own file, so a file of another day never fills today's row.
        for (int d = 1; d <= 31; ++d) {
            const std::string path = ResolveNoCase(folder + "/" + StreakDayFileName(d, month, year));
            if (FileExists(path)) ReadStreakDay(*this, path, d, t);
        }
    }
    S.month.table = t;
    processbar->SetPosition(0);
}
