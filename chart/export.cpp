// JPEG export of the upload preview: the monthly image after every redraw,
// the daily image when asked for, and the copy made just before an upload.
#include "app/names.h"
#include "app/pagesdlg.h"

namespace {

std::string tempBitmap(const StationState& s) { return s.files.app_directory + "/tempo.bmp"; }

// The preview goes to the temporary bitmap first, then to the JPEG.
void exportPreview(TImage* img, const StationState& s, const std::string& target) {
    SaveBMP(img->Bitmap(), tempBitmap(s));
    SaveJPEG(img->Bitmap(), target, 90);
}

void removeTempBitmap(const StationState& s) {
    if (FileExists(tempBitmap(s))) DeleteFile(tempBitmap(s));
}

// A preview drawn for another month is not this month's picture: the
// month's JPEG keeps the last one drawn for it (the ended month's, redrawn
// under the new month's clock, or a late image's month). Before the first
// drawing the preview is nobody's and is written as it stands.
bool ownPreview(const StationState& s) {
    return s.month.preview_month.empty() || s.month.preview_month == s.month.month_str + s.month.year_str;
}

}  // namespace

void TPagesDlg::jpg_autoClick(TObject*) {
    S.month.jpg_file_name =
        S.files.app_directory + "/img/" + ChartJpgName(S.profile.observer_name, S.month.month_str, S.month.year_str);
    const bool own_preview = ownPreview(S);
    if (own_preview) exportPreview(ftp_img, S, S.month.jpg_file_name);

    read_clock();

    if (own_preview && S.clock.minute >= 11 && S.clock.minute <= 58 && jpgeveryday->Checked()) {
        S.month.jpg_file_name =
            S.files.app_directory + "/img/" +
            DailyChartJpgName(S.profile.observer_name, S.month.year_str, S.month.month_str, S.month.day_str);
        exportPreview(ftp_img, S, S.month.jpg_file_name);
        Sleep(100);
    }
    removeTempBitmap(S);
}

void TPagesDlg::save_jpg_ftpClick(TObject*) {
    if (ftp_no_live->Visible()) {
        MessageDlg("Please select Live processing or VESK file to transfer !", mtInformation, {mbOK});
        return;
    }
    const bool own_preview = ownPreview(S);
    if (own_preview) SaveBMP(ftp_img->Bitmap(), tempBitmap(S));
    S.month.jpg_file_name = ExtractFileName(S.month.jpg_file_name);
    if (own_preview) SaveJPEG(ftp_img->Bitmap(), S.files.app_directory + "/img/" + S.month.jpg_file_name, 90);
    Sleep(100);
    removeTempBitmap(S);
}
