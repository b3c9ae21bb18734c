// The Qt view of the controls model: one top-level window per shown form,
// one widget per control at its model geometry, each tied to its control by
// the binder of its kind (qt/binders.h). Model changes are mirrored into the
// widgets; the user's actions on widgets go to the controls' user
// operations, and the model decides what the widgets then show.
#pragma once

#include <QPointer>
#include <QTimer>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/application.h"
#include "platform/controls.h"
#include "qt/binders.h"
#include "platform/scope_exit.h"

class QMainWindow;
class QWidget;

class QtView : public BinderHost, public ControlObserver {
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
    void User(TControl* c, const std::function<void()>& action) override;
    void Refresh(TControl* c) override;

    Binder* binderOf(TControl* c) const;
    QWidget* ensureWidget(TControl* c);
    QWidget* create(TControl* c, std::unique_ptr<Binder> made, QWidget* parent);
    void createChildren(Binder& b);
    void rebuildMenu(TForm* f);
    template <class Target>
    void fillMenu(Target* target, TMenuItem& parent);
    // Around a menu action's handler and a submenu's opening: while any runs
    // (with the nested loops of its boxes and dialogs), no menu bar is
    // rebuilt and no window goes; after the last, that waits for the next
    // turn of the event loop, when Qt's menu code is done with the click.
    [[nodiscard]] auto menuRun() {
        ++menu_running_;
        return ScopeExit([this] { menuEnded(); });
    }
    void menuEnded();
    // Held while the view writes to widgets: the signals that raises are not
    // the user's.
    [[nodiscard]] auto writing() {
        ++guard_;
        return ScopeExit([this] { --guard_; });
    }
    void later(TControl* c);
    bool live(const TControl* c) const { return binders_.count(const_cast<TControl*>(c)) != 0; }

    std::map<TControl*, std::unique_ptr<Binder>> binders_;
    std::map<QObject*, TControl*> watched_;  // widgets whose clicks, focus or close the view handles
    std::set<TControl*> dirty_;
    std::set<const TMenuItem*> menu_live_;
    bool menus_dirty_ = false;
    int menu_running_ = 0;
    std::vector<QPointer<QWidget>> doomed_;  // windows whose form went while a menu handler ran
    QTimer flush_;
    int guard_ = 0;
    int overrides_ = 0;
};
