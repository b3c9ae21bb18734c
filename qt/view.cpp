#include "qt/view.h"

#include <iterator>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

#include "qt/binder_kit.h"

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
    for (auto& [c, b] : binders_)
        if (b->Form()) windows.push_back(b->Widget());
    binders_.clear();
    watched_.clear();
    for (auto& w : doomed_) windows.push_back(w);
    doomed_.clear();
    for (auto& w : windows) delete w.data();
}

Binder* QtView::binderOf(TControl* c) const {
    auto it = binders_.find(c);
    return it == binders_.end() ? nullptr : it->second.get();
}

QWidget* QtView::WidgetFor(TControl* c) const {
    Binder* b = binderOf(c);
    return b ? b->Widget() : nullptr;
}

QMainWindow* QtView::MainWindow() const {
    if (auto* mw = qobject_cast<QMainWindow*>(WidgetFor(Application().MainForm))) return mw;
    for (auto& [c, b] : binders_)
        if (auto* mw = qobject_cast<QMainWindow*>(b->Widget())) return mw;
    return nullptr;
}

// ---------------------------------------------------------------- observer

void QtView::ControlChanged(TControl* c) {
    Binder* b = binderOf(c);
    if (!b) {
        if (c->Kind() == ControlKind::Form) {
            if (c->Visible()) create(c, MakeBinder(*c, *this), MainWindow());
        } else {
            ensureWidget(c);
        }
        return;
    }
    // Pictures, grids, memos, labels, lamps and progress bars change many
    // times in a row: they are shown once a frame.
    if (b->Deferred()) later(c);
    else Refresh(c);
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
    // Called from the control's base destructor: the control is only a key
    // here, and its binder goes with its entry.
    auto it = binders_.find(c);
    if (it == binders_.end()) return;
    const std::unique_ptr<Binder> binder = std::move(it->second);
    binders_.erase(it);
    dirty_.erase(c);
    for (auto i = watched_.begin(); i != watched_.end();) i = i->second == c ? watched_.erase(i) : std::next(i);
    QPointer<QWidget> w = binder->Widget();
    if (!w) return;
    auto g = writing();
    const bool window = binder->Form() != nullptr;
    if (window && menu_running_ > 0) {
        // A menu handler of this window may be running: the window goes
        // after it, and no old action reaches an item until the rebuild.
        w->hide();
        doomed_.push_back(w);
        menu_live_.clear();
        menus_dirty_ = true;
    } else if (window) {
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
        if (live(c)) Refresh(c);
    // A running menu handler may be inside the old bar; menuEnded comes back.
    if (menu_running_ > 0) return;
    std::vector<QPointer<QWidget>> doomed;
    doomed.swap(doomed_);
    for (auto& w : doomed) delete w.data();
    if (menus_dirty_) {
        menus_dirty_ = false;
        menu_live_.clear();
        for (auto& [c, b] : binders_)
            if (TForm* f = b->Form()) rebuildMenu(f);
    }
}

// ---------------------------------------------------------------- binders

void QtView::User(TControl* c, const std::function<void()>& action) {
    if (guard_ || !live(c)) return;
    Application().Dispatch(action);
}

void QtView::Refresh(TControl* c) {
    Binder* b = binderOf(c);
    if (!b || !b->Widget()) return;
    auto g = writing();
    b->Refresh();
}

// ---------------------------------------------------------------- building

QWidget* QtView::ensureWidget(TControl* c) {
    if (QWidget* w = WidgetFor(c)) return w;
    if (c->Kind() == ControlKind::Form || !c->Parent() || !ensureWidget(c->Parent())) return nullptr;
    auto g = writing();
    TControl* parent = c->Parent();
    if (c->Kind() == ControlKind::TabSheet) {
        QWidget* w = create(c, MakeBinder(*c, *this), nullptr);
        binderOf(parent)->AddPage(c, w);
        Refresh(parent);
        return w;
    }
    return create(c, MakeBinder(*c, *this), binderOf(parent)->Container());
}

QWidget* QtView::create(TControl* c, std::unique_ptr<Binder> made, QWidget* parent) {
    auto g = writing();
    Binder& b = *made;
    QWidget* w = b.Create(parent);
    binders_[c] = std::move(made);
    if (b.Watched()) {
        watched_[w] = c;
        w->installEventFilter(this);
    }
    createChildren(b);
    if (TForm* f = b.Form()) rebuildMenu(f);
    Refresh(c);
    return w;
}

void QtView::createChildren(Binder& b) {
    TWinControl* c = b.Children();
    if (!c) return;
    // A page control's pages are made apart and become its tabs.
    for (TControl* child : c->Controls())
        if (child->Kind() == ControlKind::TabSheet) b.AddPage(child, create(child, MakeBinder(*child, *this), nullptr));
    // Labels, shapes and pictures are painted on their parent, under its
    // windowed controls.
    std::vector<std::pair<TControl*, std::unique_ptr<Binder>>> kids;
    for (TControl* child : c->Controls())
        if (child->Kind() != ControlKind::TabSheet) kids.emplace_back(child, MakeBinder(*child, *this));
    QWidget* box = b.Container();
    for (bool painted : {true, false})
        for (auto& [child, made] : kids)
            if (made && made->Painted() == painted) create(child, std::move(made), box);
}

// ---------------------------------------------------------------- menus

template <class Target>
void QtView::fillMenu(Target* target, TMenuItem& parent) {
    for (int i = 0; i < parent.Count(); ++i) {
        TMenuItem* item = parent.Item(i);
        if (!item->Visible()) continue;
        menu_live_.insert(item);
        if (item->IsSeparator()) {
            target->addSeparator();
        } else if (item->Count() > 0) {
            QMenu* m = target->addMenu(QtText(item->Caption()));
            m->setEnabled(item->Enabled());
            m->menuAction()->setCheckable(item->Checked());
            m->menuAction()->setChecked(item->Checked());
            // Opening a submenu reports a click on its item, as the platform does.
            connect(m, &QMenu::aboutToShow, this, [this, item] {
                if (guard_ || !menu_live_.count(item)) return;
                auto run = menuRun();
                item->UserClick();
            });
            fillMenu(m, *item);
        } else {
            QAction* act = target->addAction(QtText(item->Caption()));
            act->setEnabled(item->Enabled());
            act->setCheckable(item->Checked());
            act->setChecked(item->Checked());
            connect(act, &QAction::triggered, this, [this, item, act = QPointer<QAction>(act)] {
                if (guard_ || !menu_live_.count(item)) return;
                auto run = menuRun();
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
    auto g = writing();
    // Never while a menu handler runs (Flush waits for it); the old bar still
    // goes with deleteLater, as Qt may be in its event handling.
    auto* bar = new QMenuBar;
    if (f->Menu) fillMenu(bar, f->Menu->Items());
    mw->setMenuBar(bar);
}


// ---------------------------------------------------------------- widget events

bool QtView::eventFilter(QObject* o, QEvent* e) {
    auto it = watched_.find(o);
    if (it != watched_.end())
        if (Binder* b = binderOf(it->second); b && b->Event(e)) return true;
    return QObject::eventFilter(o, e);
}
