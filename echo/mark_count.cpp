// The count of HROFFT's own echo marks over a month of images.
#include "echo/mark_count.h"

#include <optional>

#include "app/names.h"
#include "app/pagesdlg.h"
#include "echo/day_file.h"
#include "echo/month_images.h"

MarkPixel ClassifyMarkPixel(TColor c) {
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    if (r > 240 && g > 240 && b < 10) return MarkPixel::Yellow;
    if (r < 10 && g < 10 && b < 10) return MarkPixel::NearBlack;
    if (r < 10 && g > 240 && b > 240) return MarkPixel::Cyan;
    if (r < 240 && g < 240 && b > 10) return MarkPixel::Other;
    return MarkPixel::Neutral;
}

namespace {

struct Level {
    const TColor* row;
    int32_t& count;
    int32_t& length;
    bool open = false;

    MarkPixel at(int x) const { return row ? ClassifyMarkPixel(row[x]) : MarkPixel::Neutral; }
};

}  // namespace

MarkCounts CountMarkRows(const TColor* row10, const TColor* row20, const TColor* row30, int width) {
    MarkCounts r;
    Level l10{row10, r.c10, r.l10}, l20{row20, r.c20, r.l20}, l30{row30, r.c30, r.l30};
    Level* const levels[] = {&l10, &l20, &l30};
    for (int x = 20; x <= width - 10; ++x) {
        MarkPixel cls[3];
        for (int i = 0; i < 3; ++i) {
            cls[i] = levels[i]->at(x);
            if (cls[i] != MarkPixel::Yellow && cls[i] != MarkPixel::Neutral) levels[i]->open = false;
        }
        if (cls[0] != MarkPixel::Yellow) continue;
        for (int i : {1, 2, 0}) {
            if (cls[i] != MarkPixel::Yellow) continue;
            Level& l = *levels[i];
            if (!l.open) ++l.count;
            ++l.length;
            l.open = true;
        }
    }
    return r;
}

MarkCounts CountMarks(const TBitmap& image) {
    const int h = image.Height();
    auto row = [&](int above) { return h - above >= 0 ? image.ScanLine(h - above) : nullptr; };
    if (image.Width() <= 0) return {};
    return CountMarkRows(row(10), row(20), row(30), image.Width());
}

namespace {

bool twoDigits(const std::string& s) {
    return s.size() == 2 && s[0] >= '0' && s[0] <= '9' && s[1] >= '0' && s[1] <= '9';
}

struct Month {
    int year, month;
};

// The month of a picked image: the year and month digits of its stamp. Only
// they are read, the walk builds the other digits itself.
std::optional<Month> pickedMonth(const std::string& path) {
    if (path.size() < kImageStampLength) return std::nullopt;
    const std::string stamp = path.substr(HrofftImagePrefix(path).size());
    const std::string yy = stamp.substr(0, 2), mm = stamp.substr(2, 2);
    if (!twoDigits(yy) || !twoDigits(mm) || StrToInt(mm) < 1 || StrToInt(mm) > 12) return std::nullopt;
    return Month{2000 + StrToInt(yy), StrToInt(mm)};
}

}  // namespace

void TPagesDlg::Button1Click(TObject*) {
    BusyGuard busy(S);

    // The month, year and prefix come from the picked name and are kept here:
    // a timer that runs in the per-image pump may rebuild the shared names.
    const std::string P = S.hrofft.image_name;
    const std::optional<Month> picked = pickedMonth(P);
    if (!picked) throw Exception("Invalid HROFFT image name: " + P);
    const std::string month = TwoDigits(picked->month), year = IntToStr(picked->year);

    ClearSlotWork(S);
    Edit_f->SetText("");
    S.month.month_str = month;
    S.month.year_str = year;
    pb1->SetPosition(0);

    MonthImages walk(HrofftImagePrefix(P), picked->year, picked->month, 1, 31);
    walk.DecodeAhead();

    // Each day file is written once, when its day is done.
    DayFileBatch dayFiles;
    for (int d = 1; d <= 31; ++d) {
        const std::string DD = TwoDigits(d);
        S.month.day_str = DD;
        pb1->SetPosition(pb1->Position() + 1);
        const std::string dayFile = DayFilePath(S.files.app_directory, S.profile.observer_name, month, DD, year);
        for (const MonthImages::Slot& slot : walk.Day(d)) {
            if (slot.on_disk.empty()) continue;
            const int h = slot.hour, m = slot.minute;
            // An image that does not decode is skipped like one the catch-up
            // cannot read: its slot keeps its old line.
            TBitmap image;
            try {
                image = walk.Take(slot);
            } catch (const std::exception& e) {
                if (!IsUnreadableImage(e)) throw;
                S.hrofft.skipped_images.push_back(slot.on_disk);
                continue;
            }
            const MarkCounts c = CountMarks(image);
            Image1->Assign(std::move(image));
            Image1->Repaint();
            Application().ProcessMessages();
            Edit_f->SetText(slot.on_disk);

            const size_t s = size_t(m / 10);
            S.analysis.slot_c10[size_t(h)][s] = c.c10;
            S.analysis.slot_c20[size_t(h)][s] = c.c20;
            S.analysis.slot_c30[size_t(h)][s] = c.c30;
            S.analysis.slot_l10[size_t(h)][s] = c.l10;
            S.analysis.slot_l20[size_t(h)][s] = c.l20;
            S.analysis.slot_l30[size_t(h)][s] = c.l30;
            S.analysis.slot_hour = h;
            S.analysis.slot_minute = m;
            dayFiles.Add(dayFile, h, m, SlotValuesAt(S, h, int(s)));
            ClearSlotWork(S);
            // The live step takes over from the catch-up: an image counted
            // here is not counted again by the column scan.
            if (auto k = SlotOfImageName(slot.name)) S.hrofft.live_images.Counted(*k);
        }
        dayFiles.Flush();
    }
}
