// What the binders of the qt/binders_*.cpp files are made of: the text and
// colour conversions, the part every control on a form shows, and one
// function per control kind that makes its binder.
#pragma once

#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <string>

#include "qt/binders.h"

QString QtText(const std::string& ansi);
std::string AnsiText(const QString& s);
QColor QtColor(TColor c);

// What an image control of the given size shows of its picture, as an image
// of its own, never larger than the control.
QImage ShownImage(const TBitmap& b, int width, int height, bool stretch, qreal dpr);

// A control on a form: its kind's content first, then what every control
// shows (font, place, enabled state, colours, cursor).
class ControlBinder : public Binder {
public:
    void Refresh() final;

protected:
    ControlBinder(TControl& c, BinderHost& host) : control_(c), host_(host) {}
    virtual void content() {}
    // A face of its own instead of the application's, or empty.
    virtual QString family() const { return {}; }
    // False: the place and visibility are not the widget's own (a page's tab).
    virtual bool placed() const { return true; }
    // The widget's size, once its font is set.
    virtual QSize size() const { return {control_.Width(), control_.Height()}; }
    // Whether the widget fills its background with the control's colour.
    virtual bool fills() const { return false; }

    TControl& control_;
    BinderHost& host_;
};

// The binder of a control of class C shown by a widget of class W.
template <class C, class W>
class Bound : public ControlBinder {
public:
    Bound(C& c, BinderHost& host) : ControlBinder(c, host), c_(c) {}
    QWidget* Create(QWidget* parent) override {
        w_ = new W(parent);
        made();
        return w_;
    }
    QWidget* Widget() const override { return w_.data(); }

protected:
    // Sets up the new widget and wires its signals.
    virtual void made() {}
    C& c_;
    QPointer<W> w_;
};

// A control that takes the user's click: every press on it is its own, and
// a left button released over it is the click.
template <class C, class W>
class Clickable : public Bound<C, W> {
public:
    using Bound<C, W>::Bound;
    bool Watched() const override { return true; }
    bool Event(QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress) return true;
        if (e->type() != QEvent::MouseButtonRelease) return false;
        auto* me = static_cast<QMouseEvent*>(e);
        TControl* c = &this->c_;
        if (me->button() == Qt::LeftButton && this->w_->rect().contains(me->position().toPoint()))
            this->host_.User(c, [c] { c->UserClick(); });
        return true;
    }
};

// binders_windows.cpp
std::unique_ptr<Binder> Bind(TForm& c, BinderHost& host);
std::unique_ptr<Binder> Bind(TPanel& c, BinderHost& host);
std::unique_ptr<Binder> Bind(TGroupBox& c, BinderHost& host);
std::unique_ptr<Binder> Bind(TPageControl& c, BinderHost& host);
std::unique_ptr<Binder> Bind(TTabSheet& c, BinderHost& host);
// binders_inputs.cpp
std::unique_ptr<Binder> Bind(TButton& c, BinderHost& host);
std::unique_ptr<Binder> Bind(TEdit& c, BinderHost& host);
std::unique_ptr<Binder> Bind(TComboBox& c, BinderHost& host);
std::unique_ptr<Binder> Bind(TCheckBox& c, BinderHost& host);
std::unique_ptr<Binder> Bind(TRadioButton& c, BinderHost& host);
std::unique_ptr<Binder> Bind(TUpDown& c, BinderHost& host);
std::unique_ptr<Binder> Bind(TScrollBar& c, BinderHost& host);
// binders_displays.cpp
std::unique_ptr<Binder> Bind(TLabel& c, BinderHost& host);
std::unique_ptr<Binder> Bind(TMemo& c, BinderHost& host);
std::unique_ptr<Binder> Bind(TStringGrid& c, BinderHost& host);
std::unique_ptr<Binder> Bind(TShape& c, BinderHost& host);
std::unique_ptr<Binder> Bind(TImage& c, BinderHost& host);
std::unique_ptr<Binder> Bind(TProgressBar& c, BinderHost& host);
