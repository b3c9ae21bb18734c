// The binders of forms and of the controls that hold others: panels, group
// boxes, page controls and their pages.
#include <algorithm>

#include <QFrame>
#include <QGroupBox>
#include <QMainWindow>
#include <QScreen>
#include <QTabWidget>

#include "platform/application.h"
#include "qt/binder_kit.h"

namespace {

// A form is a top-level window: a main window (the main form, or one with a
// menu) or a dialog.
class FormBinder : public Binder {
public:
    FormBinder(TForm& f, BinderHost& host) : f_(f), host_(host) {}

    QWidget* Create(QWidget* owner) override {
        TForm& f = f_;
        QWidget* win;
        if (&f == Application().MainForm || f.Menu) {
            auto* mw = new QMainWindow;
            if (!f.BorderMaximize)
                mw->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                   Qt::WindowCloseButtonHint);
            auto* central = new QWidget;
            mw->setCentralWidget(central);
            box_ = central;
            win = mw;
        } else {
            Qt::WindowFlags flags = Qt::Dialog;
            if (f.DialogBorder) flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
            win = new QWidget(owner, flags);
            if (f.DialogBorder) win->setFixedSize(f.Width(), f.Height());
            // A secondary form opens where its design puts it; the main window
            // takes the system's default place.
            win->move(f.Left(), f.Top());
            box_ = win;
        }
        if (f.Icon.Width() > 0)
            win->setWindowIcon(QPixmap::fromImage(ShownImage(f.Icon, f.Icon.Width(), f.Icon.Height(), false, 1)));
        if (f.MinWidth || f.MinHeight) win->setMinimumSize(f.MinWidth, f.MinHeight);
        if (f.MaxWidth || f.MaxHeight)
            win->setMaximumSize(f.MaxWidth ? f.MaxWidth : QWIDGETSIZE_MAX, f.MaxHeight ? f.MaxHeight : QWIDGETSIZE_MAX);
        win->resize(f.Width(), f.Height());
        window_ = win;
        front_seen_ = f.front_requests;
        return win;
    }

    QWidget* Widget() const override { return window_.data(); }

    void Refresh() override {
        TForm& f = f_;
        QWidget* w = window_;
        w->setWindowTitle(QtText(f.Caption()));
        w->setEnabled(f.Enabled());
        if (f.Visible() && !w->isVisible()) {
            if (f.Maximised && w->maximumSize() == QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) {
                w->showMaximized();
            } else {
                if (f.Maximised) {
                    // Maximised within the form's size limits: what a window
                    // manager does with the size hints, done here so every
                    // platform agrees.
                    QRect avail = w->screen()->availableGeometry();
                    w->setGeometry(
                        QRect(avail.topLeft(), avail.size().boundedTo(w->maximumSize()).expandedTo(w->minimumSize())));
                }
                w->show();
            }
        } else if (!f.Visible() && w->isVisible()) {
            w->hide();
        }
        if (f.front_requests > front_seen_) {
            w->raise();
            w->activateWindow();
        }
        front_seen_ = f.front_requests;
    }

    bool Watched() const override { return true; }
    bool Event(QEvent* e) override {
        if (e->type() != QEvent::Close) return false;
        // The window goes only when the model closes its form.
        e->ignore();
        TForm* f = &f_;
        host_.User(f, [f] { f->Close(); });
        return true;
    }

    TWinControl* Children() const override { return &f_; }
    QWidget* Container() const override { return box_.data(); }
    TForm* Form() const override { return &f_; }

private:
    TForm& f_;
    BinderHost& host_;
    QPointer<QWidget> window_;
    QPointer<QWidget> box_;  // where the controls go: a main window's central widget
    int front_seen_ = 0;     // the form's front requests already carried out
};

// Panels and group boxes hold controls, take clicks and fill their
// background unless they take their parent's colour.
template <class C, class W>
class BoxBinder : public Clickable<C, W> {
public:
    using Clickable<C, W>::Clickable;
    TWinControl* Children() const override { return &this->c_; }

protected:
    bool fills() const override { return !this->c_.ParentColor; }
};

class PanelBinder : public BoxBinder<TPanel, QFrame> {
public:
    using BoxBinder::BoxBinder;

protected:
    void made() override { w_->setFrameStyle(QFrame::Panel | QFrame::Raised); }
};

class GroupBoxBinder : public BoxBinder<TGroupBox, QGroupBox> {
public:
    using BoxBinder::BoxBinder;

protected:
    void content() override { w_->setTitle(QtText(c_.Caption())); }
};

class PageControlBinder : public Bound<TPageControl, QTabWidget> {
public:
    using Bound::Bound;
    TWinControl* Children() const override { return &c_; }
    // At its place among the pages; while the pages are being made in
    // order, that is after the last tab.
    void AddPage(TControl* page, QWidget* w) override {
        const auto& pages = c_.Pages();
        const int index = int(std::find(pages.begin(), pages.end(), page) - pages.begin());
        w_->insertTab(index, w, QtText(page->Caption()));
    }

protected:
    void made() override {
        QObject::connect(w_, &QTabWidget::currentChanged, &host_, [host = &host_, pc = &c_](int i) {
            // A refused change puts the model's page back.
            host->UserThenRefresh(pc, [&] {
                if (i >= 0 && i < int(pc->Pages().size())) pc->UserSelectPage(pc->Pages()[size_t(i)]);
            });
        });
    }
    void content() override {
        const auto& pages = c_.Pages();
        for (int i = 0; i < w_->count() && i < int(pages.size()); ++i) {
            w_->setTabText(i, QtText(pages[size_t(i)]->Caption()));
            w_->setTabVisible(i, pages[size_t(i)]->TabVisible());
        }
        auto it = std::find(pages.begin(), pages.end(), c_.ActivePage());
        if (it != pages.end()) w_->setCurrentIndex(int(it - pages.begin()));
    }
};

class TabSheetBinder : public Bound<TTabSheet, QWidget> {
public:
    using Bound::Bound;
    TWinControl* Children() const override { return &c_; }

protected:
    // Caption and tab visibility live in the page control's tab bar, and so
    // do the page's place and visibility.
    void content() override { host_.Refresh(c_.Parent()); }
    bool placed() const override { return false; }
};

}  // namespace

std::unique_ptr<Binder> Bind(TForm& c, BinderHost& host) { return std::make_unique<FormBinder>(c, host); }
std::unique_ptr<Binder> Bind(TPanel& c, BinderHost& host) { return std::make_unique<PanelBinder>(c, host); }
std::unique_ptr<Binder> Bind(TGroupBox& c, BinderHost& host) { return std::make_unique<GroupBoxBinder>(c, host); }
std::unique_ptr<Binder> Bind(TPageControl& c, BinderHost& host) { return std::make_unique<PageControlBinder>(c, host); }
std::unique_ptr<Binder> Bind(TTabSheet& c, BinderHost& host) { return std::make_unique<TabSheetBinder>(c, host); }
