#include "qt/view.h"

#include <algorithm>
#include <bit>
#include <iterator>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString q(const std::string& ansi) { return QString::fromUtf8(AnsiToUtf8(ansi)); }
std::string a(const QString& s) { return Utf8ToAnsi(s.toStdString()); }
QColor qc(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

struct Guard {
    int& n;
    explicit Guard(int& counter) : n(counter) { ++n; }
    ~Guard() { --n; }
};

// TColor $00BBGGRR lies in memory as the bytes R, G, B, X: Qt's RGBX8888.
static_assert(std::endian::native == std::endian::little, "TColor's bytes are R, G, B, X only on little-endian");

// The bitmap's own rows seen as an image, without a copy; valid while the
// bitmap is neither resized nor destroyed.
QImage overPixels(const TBitmap& b, int width, int height) {
    return QImage(reinterpret_cast<const uchar*>(b.ScanLine(0)), width, height, qsizetype(b.Width()) * 4,
                  QImage::Format_RGBX8888);
}

// What an image control of the given size shows of its picture, as an image
// of its own, never larger than the control: the top-left part of the
// picture, or the whole picture scaled to the control as QLabel scales its
// contents (smooth, at the device's pixel ratio). A huge picture is never
// copied whole.
QImage shownImage(const TBitmap& b, int width, int height, bool stretch, qreal dpr) {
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

bool isGraphic(ControlKind k) { return k == ControlKind::Label || k == ControlKind::Shape || k == ControlKind::Image; }

}  // namespace

QtView::QtView() {
    // At most once a frame; a box or dialog opening runs the event loop, so
    // what a step showed before it is on screen.
    flush_.setSingleShot(true);
    flush_.setInterval(16);
    connect(&flush_, &QTimer::timeout, this, [this] { Flush(); });
}

QtView::~QtView() {
    ++guard_;
    if (GetControlObserver() == this) SetControlObserver(nullptr);
    while (overrides_ > 0) {
        QApplication::restoreOverrideCursor();
        --overrides_;
    }
    std::vector<QPointer<QWidget>> windows;
    for (auto& [c, w] : widgets_)
        if (c->Kind() == ControlKind::Form) windows.push_back(w);
    widgets_.clear();
    watched_.clear();
    for (auto& w : doomed_) windows.push_back(w);
    doomed_.clear();
    for (auto& w : windows) delete w.data();
}

QWidget* QtView::WidgetFor(TControl* c) const {
    auto it = widgets_.find(c);
    return it == widgets_.end() ? nullptr : it->second.data();
}

QMainWindow* QtView::MainWindow() const {
    if (auto* mw = qobject_cast<QMainWindow*>(WidgetFor(Application().MainForm))) return mw;
    for (auto& [c, w] : widgets_)
        if (auto* mw = qobject_cast<QMainWindow*>(w.data())) return mw;
    return nullptr;
}

QWidget* QtView::container(TControl* c) const {
    QWidget* w = WidgetFor(c);
    if (auto* mw = qobject_cast<QMainWindow*>(w)) return mw->centralWidget();
    return w;
}

// ---------------------------------------------------------------- observer

void QtView::ControlChanged(TControl* c) {
    if (!live(c)) {
        if (c->Kind() == ControlKind::Form) {
            if (c->Visible()) buildWindow(static_cast<TForm*>(c));
        } else {
            ensureWidget(c);
        }
        return;
    }
    switch (c->Kind()) {
    // Drawing, cell filling and the progress of a long step change these
    // thousands of times in a row: they are drawn once a frame, never by a
    // repaint of each change (a progress bar repaints itself at once).
    case ControlKind::Image:
    case ControlKind::StringGrid:
    case ControlKind::Memo:
    case ControlKind::ProgressBar:
    case ControlKind::Label:
    case ControlKind::Shape: later(c); break;
    default: sync(c);
    }
}

void QtView::MenuChanged(TMenuItem*) {
    // Until the rebuild, no old action may reach an item that may be gone.
    menu_live_.clear();
    menus_dirty_ = true;
    if (!flush_.isActive()) flush_.start();
}

void QtView::CursorChanged() {
    bool busy = Screen().Cursor() == crHourGlass;
    if (busy && overrides_ == 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++overrides_;
    } else if (!busy && overrides_ > 0) {
        QApplication::restoreOverrideCursor();
        --overrides_;
    }
}

void QtView::ControlDestroyed(TControl* c) {
    auto it = widgets_.find(c);
    if (it == widgets_.end()) return;
    QPointer<QWidget> w = it->second;
    widgets_.erase(it);
    dirty_.erase(c);
    // Called from the control's base destructor: the form part is gone, so
    // the key is the control itself, never a cast back to TForm.
    front_seen_.erase(c);
    for (auto i = watched_.begin(); i != watched_.end();) i = i->second == c ? watched_.erase(i) : std::next(i);
    if (!w) return;
    Guard g(guard_);
    if (c->Kind() == ControlKind::Form && menu_running_ > 0) {
        // A menu handler of this window may be running: the window goes
        // after it, and no old action reaches an item until the rebuild.
        w->hide();
        doomed_.push_back(w);
        menu_live_.clear();
        menus_dirty_ = true;
    } else if (c->Kind() == ControlKind::Form) {
        delete w.data();
    } else {
        w->hide();
        w->deleteLater();
    }
}

void QtView::later(TControl* c) {
    dirty_.insert(c);
    if (!flush_.isActive()) flush_.start();
}

void QtView::Flush() {
    std::set<TControl*> dirty;
    dirty.swap(dirty_);
    for (TControl* c : dirty)
        if (live(c)) sync(c);
    // A running menu handler may be inside the old bar; menuEnded comes back.
    if (menu_running_ > 0) return;
    std::vector<QPointer<QWidget>> doomed;
    doomed.swap(doomed_);
    for (auto& w : doomed) delete w.data();
    if (menus_dirty_) {
        menus_dirty_ = false;
        menu_live_.clear();
        for (auto& [c, w] : widgets_)
            if (c->Kind() == ControlKind::Form) rebuildMenu(static_cast<TForm*>(c));
    }
}

// ---------------------------------------------------------------- building

void QtView::buildWindow(TForm* f) {
    Guard g(guard_);
    QWidget* win;
    if (f == Application().MainForm || f->Menu) {
        auto* mw = new QMainWindow;
        if (!f->BorderMaximize)
            mw->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        mw->setCentralWidget(new QWidget);
        win = mw;
    } else {
        Qt::WindowFlags flags = Qt::Dialog;
        if (f->DialogBorder) flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        win = new QWidget(MainWindow(), flags);
        if (f->DialogBorder) win->setFixedSize(f->Width(), f->Height());
        // A secondary form opens where its design puts it; the main window
        // takes the system's default place.
        win->move(f->Left(), f->Top());
    }
    if (f->Icon.Width() > 0)
        win->setWindowIcon(QPixmap::fromImage(shownImage(f->Icon, f->Icon.Width(), f->Icon.Height(), false, 1)));
    if (f->MinWidth || f->MinHeight) win->setMinimumSize(f->MinWidth, f->MinHeight);
    if (f->MaxWidth || f->MaxHeight)
        win->setMaximumSize(f->MaxWidth ? f->MaxWidth : QWIDGETSIZE_MAX, f->MaxHeight ? f->MaxHeight : QWIDGETSIZE_MAX);
    win->resize(f->Width(), f->Height());
    win->installEventFilter(this);
    watched_[win] = f;
    widgets_[f] = win;
    front_seen_[f] = f->front_requests;
    createChildren(f, container(f));
    rebuildMenu(f);
    syncForm(f, win);
}

void QtView::createChildren(TWinControl* c, QWidget* box) {
    if (c->Kind() == ControlKind::PageControl) {
        auto* tw = static_cast<QTabWidget*>(box);
        for (TTabSheet* page : static_cast<TPageControl*>(c)->Pages()) tw->addTab(create(page, nullptr), q(page->Caption()));
    }
    // Labels, shapes and pictures are painted on their parent, under its
    // windowed controls.
    for (bool graphic : {true, false})
        for (TControl* child : c->Controls())
            if (child->Kind() != ControlKind::TabSheet && isGraphic(child->Kind()) == graphic) create(child, box);
}

QWidget* QtView::ensureWidget(TControl* c) {
    if (QWidget* w = WidgetFor(c)) return w;
    if (c->Kind() == ControlKind::Form || !c->Parent() || !ensureWidget(c->Parent())) return nullptr;
    Guard g(guard_);
    TWinControl* parent = c->Parent();
    if (c->Kind() == ControlKind::TabSheet) {
        auto& pages = static_cast<TPageControl*>(parent)->Pages();
        int index = int(std::find(pages.begin(), pages.end(), c) - pages.begin());
        auto* tw = static_cast<QTabWidget*>(WidgetFor(parent));
        QWidget* w = create(c, nullptr);
        tw->insertTab(index, w, q(c->Caption()));
        sync(parent);
        return w;
    }
    return create(c, container(parent));
}

QWidget* QtView::create(TControl* c, QWidget* parent) {
    Guard g(guard_);
    QWidget* w = nullptr;
    bool clickable = false;
    switch (c->Kind()) {
    case ControlKind::Form: return nullptr;
    case ControlKind::Panel: {
        auto* f = new QFrame(parent);
        f->setFrameStyle(QFrame::Panel | QFrame::Raised);
        w = f;
        clickable = true;
        break;
    }
    case ControlKind::GroupBox:
        w = new QGroupBox(parent);
        clickable = true;
        break;
    case ControlKind::PageControl: {
        auto* pc = static_cast<TPageControl*>(c);
        auto* tw = new QTabWidget(parent);
        connect(tw, &QTabWidget::currentChanged, this, [this, pc](int i) {
            user(pc, [&] {
                if (i >= 0 && i < int(pc->Pages().size())) pc->UserSelectPage(pc->Pages()[size_t(i)]);
                // A refused change puts the model's page back.
                if (live(pc)) sync(pc);
            });
        });
        w = tw;
        break;
    }
    case ControlKind::TabSheet: w = new QWidget(parent); break;
    case ControlKind::Label: {
        auto* l = new QLabel(parent);
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        w = l;
        clickable = true;
        break;
    }
    case ControlKind::Edit: {
        auto* e = static_cast<TEdit*>(c);
        auto* le = new QLineEdit(parent);
        connect(le, &QLineEdit::textEdited, this, [this, e](const QString& t) {
            user(e, [&] {
                e->UserTypeUtf8(t.toStdString());
                if (live(e)) sync(e);
            });
        });
        w = le;
        break;
    }
    case ControlKind::ComboBox: {
        auto* cb = static_cast<TComboBox*>(c);
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, cb](const QString& t) {
            user(cb, [&] {
                cb->UserType(a(t));
                if (live(cb)) sync(cb);
            });
        });
        connect(box, &QComboBox::activated, this, [this, cb](int i) {
            user(cb, [&] {
                cb->UserPick(i);
                if (live(cb)) sync(cb);
            });
        });
        w = box;
        break;
    }
    case ControlKind::RadioButton:
    case ControlKind::CheckBox: {
        QAbstractButton* b;
        if (c->Kind() == ControlKind::RadioButton) {
            b = new QRadioButton(parent);
            b->setAutoExclusive(false);  // the model groups radio buttons
        } else {
            b = new QCheckBox(parent);
        }
        connect(b, &QAbstractButton::clicked, this, [this, c] {
            user(c, [&] {
                c->UserClick();
                if (live(c)) sync(c);
            });
        });
        w = b;
        break;
    }
    case ControlKind::Button: {
        auto* b = new QPushButton(parent);
        connect(b, &QPushButton::clicked, this, [this, c] { user(c, [&] { c->UserClick(); }); });
        w = b;
        break;
    }
    case ControlKind::UpDown: {
        auto* ud = static_cast<TUpDown*>(c);
        auto* box = new QWidget(parent);
        auto* lay = new QVBoxLayout(box);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        for (auto [arrow, press] : {std::pair{Qt::UpArrow, btNext}, std::pair{Qt::DownArrow, btPrev}}) {
            auto* b = new QToolButton(box);
            b->setArrowType(arrow);
            b->setAutoRepeat(true);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            lay->addWidget(b);
            connect(b, &QToolButton::clicked, this, [this, ud, press = press] { user(ud, [&] { ud->UserPress(press); }); });
        }
        w = box;
        break;
    }
    case ControlKind::ScrollBar: {
        auto* sb = static_cast<TScrollBar*>(c);
        auto* bar = new QScrollBar(parent);
        bar->setSingleStep(1);
        bar->setPageStep(1);
        connect(bar, &QScrollBar::valueChanged, this, [this, sb](int v) {
            user(sb, [&] {
                sb->UserScroll(v);
                if (live(sb)) sync(sb);
            });
        });
        w = bar;
        break;
    }
    case ControlKind::Memo: w = new QPlainTextEdit(parent); break;
    case ControlKind::StringGrid: {
        auto* grid = static_cast<TStringGrid*>(c);
        auto* tw = new QTableWidget(parent);
        tw->horizontalHeader()->hide();
        tw->verticalHeader()->hide();
        tw->horizontalHeader()->setMinimumSectionSize(1);
        tw->verticalHeader()->setMinimumSectionSize(1);
        connect(tw, &QTableWidget::itemChanged, this, [this, grid](QTableWidgetItem* it) {
            user(grid, [&] { grid->UserEdit(it->column(), it->row(), a(it->text())); });
        });
        w = tw;
        break;
    }
    case ControlKind::Shape:
        w = new ShapeWidget(parent);
        clickable = true;
        break;
    case ControlKind::Image: {
        auto* l = new QLabel(parent);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        w = l;
        clickable = true;
        break;
    }
    case ControlKind::ProgressBar: {
        auto* pb = new QProgressBar(parent);
        pb->setTextVisible(false);
        w = pb;
        break;
    }
    }
    widgets_[c] = w;
    if (clickable || c->Kind() == ControlKind::Edit) {
        watched_[w] = c;
        w->installEventFilter(this);
    }
    if (auto* wc = dynamic_cast<TWinControl*>(c)) createChildren(wc, w);
    sync(c);
    return w;
}

template <class Target>
void QtView::fillMenu(Target* target, TMenuItem& parent) {
    for (int i = 0; i < parent.Count(); ++i) {
        TMenuItem* item = parent.Item(i);
        if (!item->Visible()) continue;
        menu_live_.insert(item);
        if (item->IsSeparator()) {
            target->addSeparator();
        } else if (item->Count() > 0) {
            QMenu* m = target->addMenu(q(item->Caption()));
            m->setEnabled(item->Enabled());
            m->menuAction()->setCheckable(item->Checked());
            m->menuAction()->setChecked(item->Checked());
            // Opening a submenu reports a click on its item, as the platform does.
            connect(m, &QMenu::aboutToShow, this, [this, item] {
                if (guard_ || !menu_live_.count(item)) return;
                MenuRun run(*this);
                item->UserClick();
            });
            fillMenu(m, *item);
        } else {
            QAction* act = target->addAction(q(item->Caption()));
            act->setEnabled(item->Enabled());
            act->setCheckable(item->Checked());
            act->setChecked(item->Checked());
            connect(act, &QAction::triggered, this, [this, item, act = QPointer<QAction>(act)] {
                if (guard_ || !menu_live_.count(item)) return;
                MenuRun run(*this);
                item->UserClick();
                // The model owns the check mark; Qt toggled its own.
                if (act && menu_live_.count(item)) act->setChecked(item->Checked());
            });
        }
    }
}

void QtView::menuEnded() {
    if (--menu_running_ > 0) return;
    // Qt's menu code goes on with the bar and the popup of this click once
    // the handler has returned: the rebuild runs from the event loop, after
    // the click has been handled.
    if ((menus_dirty_ || !doomed_.empty()) && !flush_.isActive()) flush_.start();
}

void QtView::rebuildMenu(TForm* f) {
    auto* mw = qobject_cast<QMainWindow*>(WidgetFor(f));
    if (!mw) return;
    Guard g(guard_);
    // Never while a menu handler runs (Flush waits for it); the old bar still
    // goes with deleteLater, as Qt may be in its event handling.
    auto* bar = new QMenuBar;
    if (f->Menu) fillMenu(bar, f->Menu->Items());
    mw->setMenuBar(bar);
}

// ---------------------------------------------------------------- model -> widgets

void QtView::sync(TControl* c) {
    QWidget* w = WidgetFor(c);
    if (!w) return;
    Guard g(guard_);
    if (c->Kind() == ControlKind::Form) {
        syncForm(static_cast<TForm*>(c), w);
        return;
    }
    syncContent(c, w);
    syncCommon(c, w);
}

void QtView::syncForm(TForm* f, QWidget* w) {
    w->setWindowTitle(q(f->Caption()));
    w->setEnabled(f->Enabled());
    if (f->Visible() && !w->isVisible()) {
        if (f->Maximised && w->maximumSize() == QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) {
            w->showMaximized();
        } else {
            if (f->Maximised) {
                // Maximised within the form's size limits: what a window
                // manager does with the size hints, done here so every
                // platform agrees.
                QRect avail = w->screen()->availableGeometry();
                w->setGeometry(QRect(avail.topLeft(), avail.size().boundedTo(w->maximumSize()).expandedTo(w->minimumSize())));
            }
            w->show();
        }
    } else if (!f->Visible() && w->isVisible()) {
        w->hide();
    }
    int& seen = front_seen_[f];
    if (f->front_requests > seen) {
        w->raise();
        w->activateWindow();
    }
    seen = f->front_requests;
}

void QtView::syncCommon(TControl* c, QWidget* w) {
    // The font first: a label's size follows its text in that font. The
    // data grid takes the narrow face of the charts, so a month's
    // three-digit counts fit its columns and the whole month stays in view.
    QFont font = QApplication::font();
    if (c->Kind() == ControlKind::StringGrid) font.setFamily("Liberation Sans Narrow");
    font.setPointSize(c->Font.Size > 0 ? c->Font.Size : 8);
    font.setBold(c->Font.Bold);
    if (w->font() != font) w->setFont(font);

    if (c->Kind() != ControlKind::TabSheet) {
        int width = c->Width(), height = c->Height();
        // Labels size themselves to their text, as the platform's do.
        if (c->Kind() == ControlKind::Label && !static_cast<TLabel*>(c)->WordWrap) {
            const QSize hint = w->sizeHint();
            width = std::max(width, hint.width());
            height = std::max(height, hint.height());
        }
        w->setGeometry(c->Left(), c->Top(), width, height);
        w->setVisible(c->Visible());
    }
    w->setEnabled(c->Enabled());

    QPalette pal = w->palette();
    const QColor fg = qc(c->Font.Color);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) pal.setColor(role, fg);
    bool fill = c->Kind() == ControlKind::Label ? !static_cast<TLabel*>(c)->Transparent
                                               : !c->ParentColor && (c->Kind() == ControlKind::Panel ||
                                                                     c->Kind() == ControlKind::GroupBox);
    if (fill) pal.setColor(QPalette::Window, qc(c->Color));
    w->setAutoFillBackground(fill);
    if (pal != w->palette()) w->setPalette(pal);

    if (c->Cursor == crHandPoint) w->setCursor(Qt::PointingHandCursor);
    else if (c->Cursor == crHourGlass) w->setCursor(Qt::WaitCursor);
    else if (w->testAttribute(Qt::WA_SetCursor)) w->unsetCursor();
}

void QtView::syncContent(TControl* c, QWidget* w) {
    switch (c->Kind()) {
    case ControlKind::Form:
    case ControlKind::Panel:
    case ControlKind::UpDown: break;
    case ControlKind::GroupBox: static_cast<QGroupBox*>(w)->setTitle(q(c->Caption())); break;
    case ControlKind::TabSheet:
        // Caption and tab visibility live in the page control's tab bar.
        if (live(c->Parent())) sync(c->Parent());
        break;
    case ControlKind::PageControl: {
        auto* pc = static_cast<TPageControl*>(c);
        auto* tw = static_cast<QTabWidget*>(w);
        const auto& pages = pc->Pages();
        for (int i = 0; i < tw->count() && i < int(pages.size()); ++i) {
            tw->setTabText(i, q(pages[size_t(i)]->Caption()));
            tw->setTabVisible(i, pages[size_t(i)]->TabVisible());
        }
        auto it = std::find(pages.begin(), pages.end(), pc->ActivePage());
        if (it != pages.end()) tw->setCurrentIndex(int(it - pages.begin()));
        break;
    }
    case ControlKind::Label: {
        auto* l = static_cast<QLabel*>(w);
        l->setText(q(c->Caption()));
        l->setWordWrap(static_cast<TLabel*>(c)->WordWrap);
        break;
    }
    case ControlKind::Edit: {
        auto* e = static_cast<TEdit*>(c);
        auto* le = static_cast<QLineEdit*>(w);
        QString t = q(e->Text());
        // The limit holds the user's typing only: a longer text set by the
        // program is shown whole.
        le->setMaxLength(e->MaxLength > 0 ? std::max<int>(e->MaxLength, t.size()) : 32767);
        le->setReadOnly(e->ReadOnly);
        le->setEchoMode(e->PasswordChar ? QLineEdit::Password : QLineEdit::Normal);
        if (le->text() != t) le->setText(t);
        break;
    }
    case ControlKind::ComboBox: {
        auto* cb = static_cast<TComboBox*>(c);
        auto* box = static_cast<QComboBox*>(w);
        QStringList items;
        for (const auto& s : cb->Items) items << q(s);
        QStringList shown;
        for (int i = 0; i < box->count(); ++i) shown << box->itemText(i);
        if (items != shown) {
            box->clear();
            box->addItems(items);
        }
        box->lineEdit()->setMaxLength(cb->MaxLength > 0 ? cb->MaxLength : 32767);
        if (QString t = q(cb->Text()); box->currentText() != t) box->setEditText(t);
        break;
    }
    case ControlKind::RadioButton:
    case ControlKind::CheckBox: {
        auto* b = static_cast<QAbstractButton*>(w);
        b->setText(q(c->Caption()));
        b->setChecked(static_cast<TButtonControl*>(c)->Checked());
        break;
    }
    case ControlKind::Button: static_cast<QPushButton*>(w)->setText(q(c->Caption())); break;
    case ControlKind::ScrollBar: {
        auto* sb = static_cast<TScrollBar*>(c);
        auto* bar = static_cast<QScrollBar*>(w);
        bar->setOrientation(sb->Vertical ? Qt::Vertical : Qt::Horizontal);
        bar->setRange(sb->Min(), sb->Max());
        bar->setValue(sb->Position());
        break;
    }
    case ControlKind::Memo: {
        auto* m = static_cast<TMemo*>(c);
        auto* pt = static_cast<QPlainTextEdit*>(w);
        QStringList lines;
        for (const auto& s : m->Lines) lines << q(s);
        if (QString t = lines.join('\n'); pt->toPlainText() != t) pt->setPlainText(t);
        pt->setReadOnly(m->ReadOnly);
        break;
    }
    case ControlKind::StringGrid: {
        auto* g = static_cast<TStringGrid*>(c);
        auto* tw = static_cast<QTableWidget*>(w);
        tw->setColumnCount(g->ColCount());
        tw->setRowCount(g->RowCount());
        tw->horizontalHeader()->setDefaultSectionSize(g->DefaultColWidth);
        tw->verticalHeader()->setDefaultSectionSize(g->DefaultRowHeight);
        const QBrush fixedBg(qc(clBtnFace));
        for (int r = 0; r < g->RowCount(); ++r)
            for (int col = 0; col < g->ColCount(); ++col) {
                QTableWidgetItem* it = tw->item(r, col);
                if (!it) {
                    it = new QTableWidgetItem;
                    if (col < g->FixedCols || r < g->FixedRows) {
                        it->setFlags(Qt::ItemIsEnabled);
                        it->setBackground(fixedBg);
                    }
                    tw->setItem(r, col, it);
                }
                if (QString t = q(g->Cell(col, r)); it->text() != t) it->setText(t);
            }
        // A column is widened to its widest text, so no count is cut to
        // "..." (a busy hour of four or five digits); the grid then scrolls.
        // The style's own size of each cell, margins and grid line included.
        for (int col = 0; col < g->ColCount(); ++col) {
            tw->resizeColumnToContents(col);
            if (tw->columnWidth(col) < g->DefaultColWidth) tw->setColumnWidth(col, g->DefaultColWidth);
        }
        break;
    }
    case ControlKind::Shape: {
        auto* s = static_cast<TShape*>(c);
        auto* sw = static_cast<ShapeWidget*>(w);
        sw->shape = s->Shape;
        sw->pen = qc(s->PenColor());
        sw->brush = qc(s->BrushColor());
        sw->update();
        break;
    }
    case ControlKind::Image: {
        auto* im = static_cast<TImage*>(c);
        auto* l = static_cast<QLabel*>(w);
        // Only the part the control shows becomes a pixmap, already scaled
        // when the picture is stretched.
        QImage shown = shownImage(im->Picture(), c->Width(), c->Height(), im->Stretch, l->devicePixelRatio());
        if (shown.isNull()) l->clear();
        else l->setPixmap(QPixmap::fromImage(std::move(shown)));
        l->setScaledContents(false);
        break;
    }
    case ControlKind::ProgressBar: {
        auto* p = static_cast<TProgressBar*>(c);
        auto* pb = static_cast<QProgressBar*>(w);
        pb->setRange(p->Min, p->Max);
        pb->setValue(p->Position());
        break;
    }
    }
}

// ---------------------------------------------------------------- widget events

bool QtView::eventFilter(QObject* o, QEvent* e) {
    auto it = watched_.find(o);
    if (it == watched_.end()) return QObject::eventFilter(o, e);
    TControl* c = it->second;
    switch (e->type()) {
    case QEvent::Close:
        if (c->Kind() != ControlKind::Form) break;
        // The window goes only when the model closes its form.
        e->ignore();
        user(c, [&] { static_cast<TForm*>(c)->Close(); });
        return true;
    case QEvent::MouseButtonPress:
        return c->Kind() != ControlKind::Edit && c->Kind() != ControlKind::Form;
    case QEvent::MouseButtonRelease: {
        if (c->Kind() == ControlKind::Edit || c->Kind() == ControlKind::Form) break;
        auto* me = static_cast<QMouseEvent*>(e);
        auto* w = static_cast<QWidget*>(o);
        if (me->button() == Qt::LeftButton && w->rect().contains(me->position().toPoint()))
            user(c, [&] { c->UserClick(); });
        return true;
    }
    case QEvent::FocusOut: {
        // Only a move to another control of the form is leaving the edit,
        // not the window losing focus or a popup opening.
        auto reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
        if (c->Kind() == ControlKind::Edit)
            user(c, [&] {
                auto* ed = static_cast<TEdit*>(c);
                if (ed->OnExit) ed->OnExit(ed);
            });
        break;
    }
    default: break;
    }
    return QObject::eventFilter(o, e);
}
