// One binder per control kind ties a model control to the Qt widget that
// shows it: it makes and wires the widget, and shows the model's state in it.
// The view chooses a control's binder once, when it makes its widget, and
// keeps the walk over the controls, the deferred refreshes and the menu.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "platform/controls.h"

class QEvent;
class QWidget;

// What binders need of their view. Signal connections have it as their
// context, so they end with the view.
class BinderHost : public QObject {
public:
    // Runs a user action coming from a widget, unless the view itself is
    // writing to widgets or the control has lost its widget.
    virtual void User(TControl* c, const std::function<void()>& action) = 0;
    // Shows the model's state of c in its widget now, if it has one.
    virtual void Refresh(TControl* c) = 0;
    // A user action after which the widget shows what the model made of it
    // (the model may clip, refuse or change what the user did).
    void UserThenRefresh(TControl* c, const std::function<void()>& action) {
        User(c, [&] {
            action();
            Refresh(c);
        });
    }

protected:
    ~BinderHost() override = default;
};

// A binder's widget may outlive it until Qt's deferred deletion, so what its
// widget's signals run holds the host and the control, never the binder.
class Binder {
public:
    virtual ~Binder() = default;

    // Makes the control's widget under parent (for a form, the window that
    // owns its window; for a page, none) and wires its signals.
    virtual QWidget* Create(QWidget* parent) = 0;
    // The widget, or null once Qt has deleted it.
    virtual QWidget* Widget() const = 0;
    // Shows the control's state in the widget.
    virtual void Refresh() = 0;

    // Refreshed once a frame instead of at each change.
    virtual bool Deferred() const { return false; }
    // Painted on its parent under the parent's windowed controls.
    virtual bool Painted() const { return false; }
    // The widget's events go to Event (clicks, leaving an edit, closing a
    // window); Event returns true for an event it ate.
    virtual bool Watched() const { return false; }
    virtual bool Event(QEvent*) { return false; }

    // The control whose children get widgets, made under Container(), or null.
    virtual TWinControl* Children() const { return nullptr; }
    virtual QWidget* Container() const { return Widget(); }
    // Takes a page's widget, made without a parent, as the tab of its page.
    virtual void AddPage(TControl* page, QWidget* w) {}
    // The form whose window this is, or null: the view gives it its menu bar.
    virtual TForm* Form() const { return nullptr; }
};

std::unique_ptr<Binder> MakeBinder(TControl& c, BinderHost& host);
