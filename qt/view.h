// The Qt view of the controls model: one top-level window per shown form,
// one widget per control at its model geometry. Model changes are mirrored
// into the widgets; the user's actions on widgets go to the controls' user
// operations, and the model decides what the widgets then show.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <map>
#include <set>
#include <vector>

#include "platform/application.h"
#include "platform/controls.h"

class QMainWindow;
class QWidget;

class QtView : public QObject, public ControlObserver {
public:
    QtView();
    ~QtView() override;

    void ControlChanged(TControl* c) override;
    void MenuChanged(TMenuItem* item) override;
    void CursorChanged() override;
    void ControlDestroyed(TControl* c) override;

    // The widget of a control (for a form, its top-level window), or null.
    QWidget* WidgetFor(TControl* c) const;
    QMainWindow* MainWindow() const;
    // Runs the pending picture and grid refreshes and menu rebuilds now
    // (they normally wait for the next turn of the event loop). While a
    // menu handler runs, the menu rebuilds wait until it has returned.
    void Flush();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* ensureWidget(TControl* c);
    QWidget* create(TControl* c, QWidget* parent);
    void createChildren(TWinControl* c, QWidget* container);
    QWidget* container(TControl* c) const;
    void buildWindow(TForm* f);
    void rebuildMenu(TForm* f);
    template <class Target>
    void fillMenu(Target* target, TMenuItem& parent);
    // Around a menu action's handler and a submenu's opening: while any runs
    // (with the nested loops of its boxes and dialogs), no menu bar is
    // rebuilt and no window goes; after the last, that waits for the next
    // turn of the event loop, when Qt's menu code is done with the click.
    struct MenuRun {
        QtView& view;
        explicit MenuRun(QtView& v) : view(v) { ++view.menu_running_; }
        ~MenuRun() { view.menuEnded(); }
    };
    void menuEnded();
    void sync(TControl* c);
    void syncCommon(TControl* c, QWidget* w);
    void syncContent(TControl* c, QWidget* w);
    void syncForm(TForm* f, QWidget* w);
    void later(TControl* c);
    bool live(const TControl* c) const { return widgets_.count(const_cast<TControl*>(c)) != 0; }
    // Runs a user action coming from a widget, unless the view itself is
    // writing to widgets.
    template <class F>
    void user(TControl* c, F&& f) {
        if (guard_ || !live(c)) return;
        Application().Dispatch(f);
    }

    std::map<TControl*, QPointer<QWidget>> widgets_;
    std::map<QObject*, TControl*> watched_;  // widgets whose clicks, focus or close the view handles
    std::map<const TControl*, int> front_seen_;  // keyed by the form
    std::set<TControl*> dirty_;
    std::set<const TMenuItem*> menu_live_;
    bool menus_dirty_ = false;
    int menu_running_ = 0;
    std::vector<QPointer<QWidget>> doomed_;  // windows whose form went while a menu handler ran
    QTimer flush_;
    int guard_ = 0;
    int overrides_ = 0;
};
