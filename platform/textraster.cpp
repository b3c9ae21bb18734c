// Canvas text: glyphs rasterised by QtGui without antialiasing, so that every
// pixel of a text box is either the font colour or the brush colour, as with
// the platform's bitmap font.
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/graphics.h"
#include "platform/sysutils.h"

void EnsureGuiApp() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        // A console-only application has no font database to draw with.
        if (!qobject_cast<QGuiApplication*>(app))
            throw Exception("Le texte ne peut pas \xEAtre dessin\xE9 sans application graphique");
        return;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char arg0[] = "station";
    static char* argv[] = {arg0, nullptr};
    // Lives as long as the process: fonts made from it may be used until exit.
    new QGuiApplication(argc, argv);
}

namespace {

// Windows' MulDiv: a * b / c rounded, halves away from zero.
int mulDiv(int a, int b, int c) {
    const long long n = (long long)a * b;
    const long long q = (2 * std::llabs(n) + c) / (2LL * c);
    return n < 0 ? int(-q) : int(q);
}

// The 8-point system font has 13-pixel lines; other sizes scale with it.
int lineHeight(const TFont& f) { return std::max(1, mulDiv(std::abs(f.Size), 13, 8)); }

// The glyph height of a point size on a 96-dpi screen.
int pixelSize(const TFont& f) { return std::max(1, mulDiv(std::abs(f.Size), 96, 72)); }

// One fixed face stands in for "MS Sans Serif" whatever Font.Name says, so
// that the pictures do not depend on what else is installed. The layouts were
// made for the narrow 8-point bitmap face: at 11 pixels a regular-width face
// runs the preview's labels into their values ("RF preamp. :" needs at most
// 57 pixels, "Hourly count histogram" must end before the frame at x 120),
// the narrow face keeps every label inside the gap its position leaves. Where
// the font package has no narrow face, the regular one condensed to the
// narrow face's 82 % width gives the same widths.
QFont qtFont(const TFont& f) {
    EnsureGuiApp();
    static const bool narrowFace = QFontDatabase::hasFamily(QStringLiteral("Liberation Sans Narrow"));
    QFont q(narrowFace ? QStringLiteral("Liberation Sans Narrow") : QStringLiteral("Liberation Sans"));
    if (!narrowFace) q.setStretch(82);
    q.setStyleHint(QFont::SansSerif);
    q.setPixelSize(pixelSize(f));
    q.setBold(f.Bold);
    q.setKerning(false);  // with no shaping either: no ligatures, widths add up per character
    q.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias | QFont::PreferNoShaping));
    q.setHintingPreference(QFont::PreferFullHinting);
    return q;
}

// Windows-1252 bytes to Unicode: 0x80..0x9F by the code page's table (its five
// unassigned bytes map to the same code point, as Windows does), the rest as
// Latin-1.
QString fromCp1252(const std::string& s) {
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out;
    out.reserve(int(s.size()));
    for (unsigned char c : s) out.append(QChar(c >= 0x80 && c < 0xA0 ? high[c - 0x80] : char16_t(c)));
    return out;
}

}  // namespace

int TCanvas::TextWidth(const std::string& text) {
    if (text.empty()) return 0;
    return QFontMetrics(qtFont(Font)).horizontalAdvance(fromCp1252(text));
}

int TCanvas::TextHeight(const std::string& text) { return lineHeight(Font); }

void TCanvas::TextOut(int x, int y, const std::string& text) {
    const int w = TextWidth(text), h = lineHeight(Font);
    if (bmp_ && w > 0) {
        // Render white on black into a scratch image of the text box, then
        // copy it as two colours; glyph parts outside the box are dropped.
        const QFont qf = qtFont(Font);
        const QFontMetricsF fm(qf);
        const double asc = fm.ascent(), desc = fm.descent();
        const int baseline = asc + desc > 0 ? int(std::lround(h * asc / (asc + desc))) : h;
        QImage glyphs(w, h, QImage::Format_RGB32);
        glyphs.fill(0);
        {
            QPainter p(&glyphs);
            p.setRenderHint(QPainter::TextAntialiasing, false);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setFont(qf);
            p.setPen(QColor(255, 255, 255));
            p.drawText(QPointF(0, baseline), fromCp1252(text));
        }
        const TColor fg = Font.Color & 0xFFFFFF, bg = Brush.Color & 0xFFFFFF;
        const int y0 = std::max(0, y), y1 = std::min(bmp_->Height(), y + h);
        const int x0 = std::max(0, x), x1 = std::min(bmp_->Width(), x + w);
        for (int py = y0; py < y1; ++py) {
            const QRgb* src = reinterpret_cast<const QRgb*>(glyphs.constScanLine(py - y));
            TColor* dst = bmp_->ScanLine(py);
            for (int px = x0; px < x1; ++px) dst[px] = (src[px - x] & 0xFFFFFF) ? fg : bg;
        }
    }
    // As the platform's canvas does, the pen ends after the text.
    penX_ = x + w;
    penY_ = y;
    changed();
}
