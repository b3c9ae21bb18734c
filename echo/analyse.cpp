// The echo column scan on the HROFFT page's picture: analyse (scan, slot
// tables, day count file), analysecalibration (scan only) and the two test
// buttons that run it on a sample image.
#include "app/names.h"
#include "app/pagesdlg.h"
#include "echo/column_scan.h"
#include "echo/day_file.h"
#include "platform/scope_exit.h"

namespace {

// The hourglass from a routine's start to its end. The default cursor comes
// back also when the routine stops on an error, so the window is not left
// looking busy behind the error box.
auto hourGlass() {
    Screen().SetCursor(crHourGlass);
    return ScopeExit([] { Screen().SetCursor(crDefault); });
}

void step(TProgressBar* bar, int by) { bar->SetPosition(bar->Position() + by); }

// The test buttons' busy steps: back to 0 once the bar reaches 100.
void stepWrapping(TProgressBar* bar, int by) {
    step(bar, by);
    if (bar->Position() >= 100) bar->SetPosition(0);
}

struct ImageTime {
    int minute, hour;
    std::string day_str, month_str;
};

// The time fields of the stamp at the end of an HROFFT image path (month, day,
// hour and minute). Read field by field, not by ParseImageStamp: a field that
// is not a number raises the conversion error, and out-of-range fields are
// refused before anything is stored, since they index the slot tables and
// name the day file.
ImageTime imageTime(const std::string& T) {
    // Field k of the stamp: 0 year, 1 month, 2 day, 3 hour, 4 minute.
    auto field = [&](int k) { return Copy(T, int(T.size()) - int(kImageStampLength) + 1 + 2 * k, 2); };
    ImageTime t;
    t.minute = StrToInt(Trim(field(4)));
    t.hour = StrToInt(Trim(field(3)));
    t.day_str = field(2);
    t.month_str = field(1);
    const int month = StrToInt(Trim(t.month_str));
    // The day text names the day file as it stands, so it must be two digits.
    const bool dayDigits = t.day_str.size() == 2 && t.day_str[0] >= '0' && t.day_str[0] <= '9' &&
                           t.day_str[1] >= '0' && t.day_str[1] <= '9';
    const int day = dayDigits ? StrToInt(t.day_str) : 0;
    if (month < 1 || month > 12 || day < 1 || day > 31 || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
        t.minute > 50 || t.minute % 10 != 0)
        throw Exception("Invalid HROFFT image name: " + T);
    return t;
}

// The scan as both routines run it on Image1: the band, the scan with its
// busy steps, the scan's working values kept, the marks and the repaint.
// outer_step is what the bar gains before the first and after the last column.
int32_t scanPicture(TPagesDlg& d, int outer_step) {
    StationState& S = d.S;
    const int Hc = d.Image1->Height();
    DrawEchoBand(d.Image1->Canvas(), Hc);
    step(d.processbar, outer_step);
    EchoScanResult scan = ScanEchoColumns(d.Image1->Bitmap(), S.analysis.echo_height, S.analysis.threshold_factor,
                                          S.analysis.column_profile);
    for (int i = 0; i < kScanColumns; ++i) step(d.processbar, 25);
    if (S.analysis.echo_columns.size() < 1000) S.analysis.echo_columns.resize(1000, 0);
    for (int i = 0; i < scan.count; ++i) S.analysis.echo_columns[size_t(i) + 1] = scan.detections[size_t(i)].x;
    S.analysis.column_sum = scan.column_sum;
    S.analysis.column_mean = scan.column_mean;
    DrawEchoMarks(d.Image1->Canvas(), scan, S.analysis.echo_height, Hc);
    step(d.processbar, outer_step);
    d.Image1->Repaint();
    return scan.count;
}

// "Test file" and "Reload" from the picture load on: the picture read again
// from disk (earlier marks vanish), scanned, and its QP copy saved when asked.
void testImage(TPagesDlg& d) {
    StationState& S = d.S;
    ScopeExit release([&d] { d.S.analysis.png_object.reset(); });

    S.analysis.placeholder_shown = 0;
    stepWrapping(d.processbar, 5);
    // One decode, straight into the picture; the PNG object takes the
    // annotated picture for the QP copy.
    d.Image1->Assign(LoadPNG(S.analysis.image_file));
    S.analysis.png_object = std::make_unique<TBitmap>();
    d.Edit_f->SetText(S.analysis.image_file);
    stepWrapping(d.processbar, 5);
    d.analysecalibration();

    if (d.CheckBox_fileQP->Checked()) {
        const std::string& T = d.Edit_f->Text();
        *S.analysis.png_object = d.Image1->Bitmap();
        SavePNG(*S.analysis.png_object, QpImageName(T));
    }
}

}  // namespace

void TPagesDlg::analyse() {
    auto busy = hourGlass();
    Application().ProcessMessages();

    S.analysis.image_counts.fill(0);
    ClearSlotWork(S);
    SlotTable* const tables[] = {&S.analysis.slot_c10, &S.analysis.slot_c20, &S.analysis.slot_c30,
                                 &S.analysis.slot_l10, &S.analysis.slot_l20, &S.analysis.slot_l30};

    const int32_t N = scanPicture(*this, 0);
    Application().ProcessMessages();

    for (int i = 0; i < 3; ++i) S.analysis.image_counts[size_t(i)] = N;
    const ImageTime t = imageTime(Edit_f->Text());
    S.analysis.slot_minute = t.minute;
    S.analysis.slot_hour = t.hour;
    S.month.day_str = t.day_str;
    S.month.month_str = t.month_str;
    const size_t s = size_t(Round((long double)t.minute / 10));
    for (size_t i = 0; i < 6; ++i) (*tables[i])[size_t(t.hour)][s] = S.analysis.image_counts[i];

    rewrite_day_file();

    Screen().SetCursor(crDefault);
    Application().ProcessMessages();
}

void TPagesDlg::rewrite_day_file() {
    const std::string path = DayFilePath(S.files.app_directory, S.profile.observer_name, S.month.month_str,
                                         S.month.day_str, S.month.year_str);
    const int slot = int(Round((long double)S.analysis.slot_minute / 10));
    // Only a real slot has values to write; any other minute matches no line.
    SlotValues values{};
    if (S.analysis.slot_hour >= 0 && S.analysis.slot_hour <= 24 && slot >= 0 && slot <= 6)
        values = SlotValuesAt(S, S.analysis.slot_hour, slot);
    if (S.analysis.day_files) S.analysis.day_files->Add(path, S.analysis.slot_hour, S.analysis.slot_minute, values);
    else RewriteDayFile(path, S.analysis.day_lines, S.analysis.slot_hour, S.analysis.slot_minute, values);
}

void TPagesDlg::analysecalibration() {
    auto busy = hourGlass();
    Application().ProcessMessages();

    scanPicture(*this, 25);

    Screen().SetCursor(crDefault);
    Application().ProcessMessages();
}

void TPagesDlg::onefilehrofftClick(TObject*) {
    Openpng.InitialDir = S.files.app_directory + "/hrofft";
    Openpng.FileName = "*.PNG";
    if (Openpng.Execute()) {
        S.analysis.image_file = Openpng.FileName;
        ScopeExit reset([bar = processbar] {
            bar->SetPosition(0);
            Screen().SetCursor(crDefault);
        });
        if (FileExists(S.analysis.image_file)) {
            Screen().SetCursor(crHourGlass);
            Application().ProcessMessages();
            testImage(*this);
        }
    }
    Screen().SetCursor(crDefault);
    Application().ProcessMessages();
}

void TPagesDlg::reloadClick(TObject*) {
    {
        auto busy = hourGlass();
        Application().ProcessMessages();
        S.analysis.image_file = Edit_f->Text();
        ScopeExit reset([bar = processbar] { bar->SetPosition(0); });
        if (FileExists(S.analysis.image_file)) testImage(*this);
    }
    Application().ProcessMessages();
}
