// The binders of the controls that show what the program works out: labels,
// memos, the data grid, lamps, pictures and progress bars. Drawing, cell
// filling and the progress of a long step change them thousands of times in
// a row, so they are refreshed once a frame, never at each change.
#include <algorithm>
#include <bit>

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTableWidget>

#include "qt/binder_kit.h"

namespace {

// TColor $00BBGGRR lies in memory as the bytes R, G, B, X: Qt's RGBX8888.
static_assert(std::endian::native == std::endian::little, "TColor's bytes are R, G, B, X only on little-endian");

// The bitmap's own rows seen as an image, without a copy; valid while the
// bitmap is neither resized nor destroyed.
QImage overPixels(const TBitmap& b, int width, int height) {
    return QImage(reinterpret_cast<const uchar*>(b.ScanLine(0)), width, height, qsizetype(b.Width()) * 4,
                  QImage::Format_RGBX8888);
}

// Labels, lamps and pictures are painted on their parent and take clicks.
template <class C, class W>
class PaintedBinder : public Clickable<C, W> {
public:
    using Clickable<C, W>::Clickable;
    bool Deferred() const override { return true; }
    bool Painted() const override { return true; }
};

class LabelBinder : public PaintedBinder<TLabel, QLabel> {
public:
    using PaintedBinder::PaintedBinder;

protected:
    void made() override {
        w_->setTextFormat(Qt::PlainText);
        w_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    void content() override {
        w_->setText(QtText(c_.Caption()));
        w_->setWordWrap(c_.WordWrap);
    }
    // Labels size themselves to their text, as the platform's do.
    QSize size() const override {
        const QSize s = ControlBinder::size();
        return c_.WordWrap ? s : s.expandedTo(w_->sizeHint());
    }
    bool fills() const override { return !c_.Transparent; }
};

// The lamp: a circle or rectangle in the pen and brush colours.
class ShapeWidget : public QWidget {
public:
    using QWidget::QWidget;
    TShapeType shape = stCircle;
    QColor pen, brush;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, shape != stRectangle);
        p.setPen(pen);
        p.setBrush(brush);
        QRect r = rect().adjusted(0, 0, -1, -1);
        switch (shape) {
        case stCircle: {
            int d = std::min(r.width(), r.height());
            p.drawEllipse(QRect(r.x() + (r.width() - d) / 2, r.y() + (r.height() - d) / 2, d, d));
            break;
        }
        case stEllipse: p.drawEllipse(r); break;
        case stRoundRect: p.drawRoundedRect(r, 4, 4); break;
        case stRectangle: p.drawRect(r); break;
        }
    }
};

class ShapeBinder : public PaintedBinder<TShape, ShapeWidget> {
public:
    using PaintedBinder::PaintedBinder;

protected:
    void content() override {
        w_->shape = c_.Shape;
        w_->pen = QtColor(c_.PenColor());
        w_->brush = QtColor(c_.BrushColor());
        w_->update();
    }
};

class ImageBinder : public PaintedBinder<TImage, QLabel> {
public:
    using PaintedBinder::PaintedBinder;

protected:
    void made() override { w_->setAlignment(Qt::AlignLeft | Qt::AlignTop); }
    void content() override {
        // Only the part the control shows becomes a pixmap, already scaled
        // when the picture is stretched.
        QImage shown = ShownImage(c_.Picture(), c_.Width(), c_.Height(), c_.Stretch, w_->devicePixelRatio());
        if (shown.isNull()) w_->clear();
        else w_->setPixmap(QPixmap::fromImage(std::move(shown)));
        w_->setScaledContents(false);
    }
};

class ProgressBarBinder : public Bound<TProgressBar, QProgressBar> {
public:
    using Bound::Bound;
    // A progress bar repaints itself at once at each change.
    bool Deferred() const override { return true; }

protected:
    void made() override { w_->setTextVisible(false); }
    void content() override {
        w_->setRange(c_.Min, c_.Max);
        w_->setValue(c_.Position());
    }
};

class MemoBinder : public Bound<TMemo, QPlainTextEdit> {
public:
    using Bound::Bound;
    bool Deferred() const override { return true; }

protected:
    void content() override {
        QStringList lines;
        for (const auto& s : c_.Lines) lines << QtText(s);
        if (QString t = lines.join('\n'); w_->toPlainText() != t) w_->setPlainText(t);
        w_->setReadOnly(c_.ReadOnly);
    }
};

class StringGridBinder : public Bound<TStringGrid, QTableWidget> {
public:
    using Bound::Bound;
    bool Deferred() const override { return true; }

protected:
    void made() override {
        w_->horizontalHeader()->hide();
        w_->verticalHeader()->hide();
        w_->horizontalHeader()->setMinimumSectionSize(1);
        w_->verticalHeader()->setMinimumSectionSize(1);
        QObject::connect(w_, &QTableWidget::itemChanged, &host_, [host = &host_, grid = &c_](QTableWidgetItem* it) {
            host->User(grid, [&] { grid->UserEdit(it->column(), it->row(), AnsiText(it->text())); });
        });
    }
    void content() override {
        const TStringGrid& g = c_;
        QTableWidget* tw = w_;
        tw->setColumnCount(g.ColCount());
        tw->setRowCount(g.RowCount());
        tw->horizontalHeader()->setDefaultSectionSize(g.DefaultColWidth);
        tw->verticalHeader()->setDefaultSectionSize(g.DefaultRowHeight);
        const QBrush fixedBg(QtColor(clBtnFace));
        for (int r = 0; r < g.RowCount(); ++r)
            for (int col = 0; col < g.ColCount(); ++col) {
                QTableWidgetItem* it = tw->item(r, col);
                if (!it) {
                    it = new QTableWidgetItem;
                    if (col < g.FixedCols || r < g.FixedRows) {
                        it->setFlags(Qt::ItemIsEnabled);
                        it->setBackground(fixedBg);
                    }
                    tw->setItem(r, col, it);
                }
                if (QString t = QtText(g.Cell(col, r)); it->text() != t) it->setText(t);
            }
        // A column is widened to its widest text, so no count is cut to
        // "..." (a busy hour of four or five digits); the grid then scrolls.
        // The style's own size of each cell, margins and grid line included.
        for (int col = 0; col < g.ColCount(); ++col) {
            tw->resizeColumnToContents(col);
            if (tw->columnWidth(col) < g.DefaultColWidth) tw->setColumnWidth(col, g.DefaultColWidth);
        }
    }
    // The narrow face of the charts, so a month's three-digit counts fit
    // their columns and the whole month stays in view.
    QString family() const override { return "Liberation Sans Narrow"; }
};

}  // namespace

// The top-left part of the picture, or the whole picture scaled to the
// control as QLabel scales its contents (smooth, at the device's pixel
// ratio). A huge picture is never copied whole.
QImage ShownImage(const TBitmap& b, int width, int height, bool stretch, qreal dpr) {
    if (b.Width() <= 0 || b.Height() <= 0 || width <= 0 || height <= 0) return {};
    QImage img;
    if (stretch) {
        const QSize device = QSize(width, height) * dpr;
        img = overPixels(b, b.Width(), b.Height())
                  .scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_RGB32);
        img.setDevicePixelRatio(dpr);
    } else {
        img = overPixels(b, std::min(width, b.Width()), std::min(height, b.Height()))
                  .convertToFormat(QImage::Format_RGB32);
    }
    return img;
}

std::unique_ptr<Binder> Bind(TLabel& c, BinderHost& host) { return std::make_unique<LabelBinder>(c, host); }
std::unique_ptr<Binder> Bind(TMemo& c, BinderHost& host) { return std::make_unique<MemoBinder>(c, host); }
std::unique_ptr<Binder> Bind(TStringGrid& c, BinderHost& host) { return std::make_unique<StringGridBinder>(c, host); }
std::unique_ptr<Binder> Bind(TShape& c, BinderHost& host) { return std::make_unique<ShapeBinder>(c, host); }
std::unique_ptr<Binder> Bind(TImage& c, BinderHost& host) { return std::make_unique<ImageBinder>(c, host); }
std::unique_ptr<Binder> Bind(TProgressBar& c, BinderHost& host) {
    return std::make_unique<ProgressBarBinder>(c, host);
}
