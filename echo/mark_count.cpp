// The count of HROFFT's own echo marks over a month of images.
#include "echo/mark_count.h"

#include <unordered_map>
#include <unordered_set>

#include "app/pagesdlg.h"
#include "echo/day_file.h"
#include "echo/png_prefetch.h"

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

std::string two(int v) { return v < 10 ? "0" + IntToStr(v) : IntToStr(v); }

bool twoDigits(const std::string& s) {
    return s.size() == 2 && s[0] >= '0' && s[0] <= '9' && s[1] >= '0' && s[1] <= '9';
}

// The images of the month on disk: one listing of the folder, names matched
// without case (HROFFT writes ".png", other tools ".PNG"), the exact name
// preferred when both are there.
class ImageFolder {
public:
    explicit ImageFolder(const std::string& prefix) : folder_(ExtractFilePath(prefix)) {
        for (std::string& n : FileNamesIn(folder_)) {
            byKey_.emplace(UpperCase(n), n);
            exact_.insert(std::move(n));
        }
    }
    // The path of the image on disk for a candidate name, or "" when none.
    std::string Find(const std::string& candidate) const {
        const std::string name = ExtractFileName(candidate);
        if (exact_.count(name)) return candidate;
        auto it = byKey_.find(UpperCase(name));
        return it == byKey_.end() ? std::string() : folder_ + it->second;
    }

private:
    std::string folder_;
    std::unordered_map<std::string, std::string> byKey_;
    std::unordered_set<std::string> exact_;
};

}  // namespace

void TPagesDlg::Button1Click(TObject*) {
    BusyGuard busy(S);

    // The month, year and prefix come from the picked name and are kept here:
    // a timer that runs in the per-image pump may rebuild the shared names.
    const std::string P = S.image_name;
    const int n = int(P.size());
    const std::string month = Copy(P, n - 11, 2), yy = Copy(P, n - 13, 2);
    if (n < 14 || !twoDigits(month) || !twoDigits(yy) || StrToInt(month) < 1 || StrToInt(month) > 12)
        throw Exception("Invalid HROFFT image name: " + P);
    const std::string year = IntToStr(2000 + StrToInt(yy));
    const std::string prefix = Copy(P, 1, n - 10);

    ClearSlotWork(S);
    Edit_f->SetText("");
    S.month_str = month;
    S.year_str = year;
    pb1->SetPosition(0);

    // Every image of the month in walk order, so that the decoding can run
    // ahead of the walk.
    struct Candidate {
        int day, hour, minute;
        std::string path;
    };
    const ImageFolder folder(prefix);
    std::vector<Candidate> images;
    for (int d = 1; d <= 31; ++d)
        for (int h = 0; h < 24; ++h)
            for (int m = 0; m <= 50; m += 10) {
                std::string path = folder.Find(prefix + two(d) + two(h) + two(m) + ".png");
                if (!path.empty()) images.push_back({d, h, m, std::move(path)});
            }
    std::vector<std::string> paths;
    for (const Candidate& c : images) paths.push_back(c.path);
    PngPrefetcher decoded(std::move(paths));

    // Each day file is written once, when its day is done.
    DayFileBatch dayFiles;
    auto next = images.begin();
    for (int d = 1; d <= 31; ++d) {
        const std::string DD = two(d);
        S.day_str = DD;
        pb1->SetPosition(pb1->Position() + 1);
        const std::string dayFile = DayFilePath(S.app_directory, S.observer_name, month, DD, year);
        for (; next != images.end() && next->day == d; ++next) {
            const int h = next->hour, m = next->minute;
            // An image that does not decode is skipped like one the catch-up
            // cannot read: its slot keeps its old line.
            TBitmap image;
            try {
                image = decoded.Take(next->path);
            } catch (const EInvalidGraphic&) {
                S.skipped_images.push_back(next->path);
                continue;
            } catch (const EFOpenError&) {
                S.skipped_images.push_back(next->path);
                continue;
            }
            const MarkCounts c = CountMarks(image);
            Image1->Assign(std::move(image));
            Image1->Repaint();
            Application().ProcessMessages();
            Edit_f->SetText(next->path);

            const size_t s = size_t(m / 10);
            S.slot_c10[size_t(h)][s] = c.c10;
            S.slot_c20[size_t(h)][s] = c.c20;
            S.slot_c30[size_t(h)][s] = c.c30;
            S.slot_l10[size_t(h)][s] = c.l10;
            S.slot_l20[size_t(h)][s] = c.l20;
            S.slot_l30[size_t(h)][s] = c.l30;
            S.slot_hour = h;
            S.slot_minute = m;
            dayFiles.Add(dayFile, h, m, SlotValuesAt(S, h, int(s)));
            ClearSlotWork(S);
        }
        dayFiles.Flush();
    }
}
