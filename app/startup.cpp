// Start-up, shutdown and the show handlers of the two data pages.
#include <functional>

#include "app/about.h"
#include "app/pagesdlg.h"
#include "platform/textfile.h"
#include "units/helpers.h"

namespace {

// The name is relative, so the folder is made in the current directory. A failure throws, which
// ends FormCreate before any settings are read.
void makeWorkingFolder(const char* name) {
    if (!DirectoryExists(name) && !CreateDir(name))
        throw Exception(std::string("Unavailable to create /") + name + "/");
}

// Pen and brush in one colour, one rectangle over the whole control.
void paintWhole(TImage* img, TColor colour) {
    // A reference to the control's own canvas, so the pen and brush keep this colour for whatever
    // is drawn next.
    TCanvas& c = img->Canvas();
    c.Pen.Color = colour;
    c.Brush.Color = colour;
    c.Rectangle(0, 0, img->Width(), img->Height());
}

// Runs the shutdown writes in order, each one even when an earlier one failed
// (a TINTS.INI that cannot be replaced must not lose the profile); the first
// failure is shown in the error box and the shutdown goes on, so the window
// always closes.
void writeAll(std::initializer_list<std::function<void()>> writes) {
    std::string failure;
    for (const auto& write : writes) {
        try {
            write();
        } catch (const std::exception& e) {
            if (failure.empty()) failure = e.what();
        }
    }
    // Shown after the loop, so an open error box does not hold up the remaining writes.
    if (!failure.empty()) Application().HandleException(Exception(failure));
}

}  // namespace

// The order matters: the folders and os_name are set first because the default files record them,
// then missing files are created, and only then are the three files read, TINTS.INI first.
void TPagesDlg::FormCreate(TObject*) {
    S.settings.os_name = WindowsVersionName();
    S.analysis.hrofft_original_count = "N";
    S.analysis.column_profile.assign(10000, 0.0);
    S.analysis.echo_columns.assign(1000, 0);

    for (TShape* led : {led1, led2}) {
        led->SetPenColor(clBlack);
        led->SetBrushColor(clGray);
    }
    paintWhole(Image1, clBlack);

    AllVESKfiles1->SetEnabled(false);
    CheckBoxhrofftoriginal->SetChecked(false);
    // Set before the colour scale is drawn below, which prints this value at its end and half of
    // it in the middle.
    S.month.scale_max = -1;

    // Trailing slashes are then cut because paths are built as folder + "/" + name; a lone "/" is
    // kept, so the folder never becomes empty.
    S.files.app_directory = GetCurrentDir();
    while (S.files.app_directory.size() > 1 && S.files.app_directory.back() == '/') S.files.app_directory.pop_back();
    S.files.distant_directory = S.files.app_directory;

    StringGrid1->BeginUpdate();
    for (int d = 1; d <= 31; ++d) StringGrid1->SetCell(d, 0, IntToStr(d));
    // Row 0 holds the days, so hour h sits in row h + 1: hour 0 in row 1, hour 23 in row 24.
    for (int h = 0; h <= 23; ++h) StringGrid1->SetCell(0, h + 1, IntToStr(h));
    StringGrid1->EndUpdate();

    paintWhole(ftp_img, clWhite);
    {
        TCanvas& c = colorimg->Canvas();
        c.Font.Size = 8;
        paintWhole(colorimg, clWhite);
        static const struct {
            const char* text;
            int x, y;
        } axis[] = {{"1   Days --->", 17, -2}, {"15", 154, -2}, {"31", 314, -2}, {"UT", -1, 40},
                    {"0h", 1, 10},           {"6h", 1, 68},    {"12", 1, 128},  {"18", 1, 188},
                    {"23", 1, 238}};
        for (const auto& a : axis) c.TextOut(a.x, a.y, a.text);
        c.TextOut(340, 10, "0");
        c.TextOut(340, 128, IntToStr(Round((long double)S.month.scale_max / 2)));
        c.TextOut(340, 238, IntToStr(S.month.scale_max));
    }

    S.profile.observer_name_edit = "Name";

    for (const char* f : {"data", "hrofft", "img", "vesk"}) makeWorkingFolder(f);
    // What a run killed in the middle of a file write left behind, in the
    // start folder and, once TINTS.INI has named it, the program folder in use.
    auto removeLeftovers = [](const std::string& dir) {
        RemoveStaleTempFiles(dir);
        for (const char* f : {"data", "hrofft", "img", "vesk"}) RemoveStaleTempFiles(dir + "/" + f);
    };
    // A copy, because readtintsini may replace app_directory and the two are compared afterwards.
    const std::string start_folder = S.files.app_directory;
    removeLeftovers(start_folder);

    struct Default {
        const char* file;
        void (TPagesDlg::*write)();
    };
    for (const Default& d : {Default{"TINTS.INI", &TPagesDlg::defaulttintsini},
                             Default{"PROCESS.INI", &TPagesDlg::defaultprocessini},
                             Default{"OBSERVER.INI", &TPagesDlg::defaultobserverini}}) {
        // This tests the current directory while the default writers use app_directory; the two
        // are still the same folder because TINTS.INI has not been read yet.
        if (!FileExists(d.file)) {
            S.files.distant_directory = S.files.app_directory;
            (this->*d.write)();
            Sleep(300);
        }
    }

    // Must come before the other two readers and the loading of no_file.png, which all use the
    // folder it may set.
    readtintsini();
    if (S.files.app_directory != start_folder) removeLeftovers(S.files.app_directory);
    readprocessini();
    Edit_threshold->SetText(S.analysis.threshold_text);
    Edit_echoheigh->SetText(IntToStr(S.analysis.echo_height));
    // The box was cleared above, so only "Y" needs an action.
    if (S.analysis.hrofft_original_count == "Y") CheckBoxhrofftoriginal->SetChecked(true);
    readobserverini();

    read_clock();

    paintWhole(Image1, clBlack);
    Image1->LoadFromFile(S.files.app_directory + "/no_file.png");
}

void TPagesDlg::FormClose(TObject*, TCloseAction&) {
    // PROCESS.INI is not written here; Exit1Click and FormDestroy do that. The lambdas run before
    // writeAll returns, so capturing this is enough.
    writeAll({[this] { writetintsini(); }, [this] { writeobserverini(); }});
}

void TPagesDlg::FormDestroy(TObject*) {
    // writetintsini reads the radio buttons, so this has to run while the window's controls still
    // exist.
    writeAll({[this] { writeprocessini(); }, [this] { writetintsini(); }, [this] { writeobserverini(); }});
}

void TPagesDlg::Exit1Click(TObject*) {
    // A failed write is reported inside writeAll and does not throw, so Close is still reached.
    writeAll({[this] { writeprocessini(); }});
    Close();
}

void TPagesDlg::huegridShow(TObject*) {
    // readtintsini put the name stored in the file into os_name; the current one replaces it here,
    // before the write at the end saves it.
    S.settings.os_name = WindowsVersionName();
    Label11->Hide();
    ComboBox1->SetEnabled(false);
    ComboBox2->SetEnabled(false);
    Label20->SetCaption("Live " + S.files.client_appli);
    processbar->SetPosition(0);
    // The visibility of ftp_no_live serves as the flag for having no data: while it shows, the
    // upload and JPEG controls stay disabled.
    bool noData = ftp_no_live->Visible();
    save_jpg_ftp->SetEnabled(!noData);
    ftp_start->SetEnabled(!noData);
    jpgeveryday->SetEnabled(!noData);
    // Only informs: the page stays open and TINTS.INI is written all the same.
    if (noData) MessageDlg("Please select Live processing or VESK file !", mtInformation, {mbOK});
    writetintsini();
}

void TPagesDlg::TabSheet1Show(TObject*) { S.settings.os_name = WindowsVersionName(); }
