// Menus of the real window chosen with the mouse while their handlers open
// real modal boxes and file dialogs, whose own event loops run the view's
// pending work and Qt's deferred deletes: the menu bar a handler came from,
// and the popup Qt's menu code is still in, stay whole until the click is
// over; then the bar shows the model.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <deque>
#include <filesystem>
#include <functional>

#include "app/builtin_settings.h"
#include "app/profile_rules.h"
#include "chart/bulletin_format.h"
#include "platform/shell.h"
#include "qt/qtdialogs.h"
#include "qt/qtloop.h"
#include "qt/view.h"
#include "tests/support/recording_shell.h"
#include "tests/support/harness.h"
#include "tests/support/qtapp.h"

namespace {

QString q(const std::string& ansi) { return QString::fromUtf8(AnsiToUtf8(ansi)); }

// Runs answer on the active modal widget of type W once the dialog's own
// loop has turned for a while (the view's 0 ms timer has run in it) and the
// deferred deletes posted in that loop are done; again while that dialog
// stays up (a file dialog may still be loading its folder), and after
// tries turns a failure that closes it.
template <class W>
void answerLater(std::function<void(W*)> answer, int tries = 250) {
    QTimer::singleShot(20, [answer, tries] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!w) {
            if (tries > 0) {
                answerLater<W>(answer, tries - 1);
            } else {
                ADD_FAILURE() << "no " << W::staticMetaObject.className() << " came up";
                if (QWidget* m = QApplication::activeModalWidget()) m->close();
            }
            return;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        answer(w);
        QPointer<W> answered = w;
        QTimer::singleShot(50, [answer, answered, tries] {
            if (!answered || !answered->isVisible() || QApplication::activeModalWidget() != answered) return;
            if (tries > 0) {
                answerLater<W>(answer, tries - 1);
            } else {
                ADD_FAILURE() << W::staticMetaObject.className() << " stayed up";
                answered->close();
            }
        });
    });
}

// The program's Qt boxes and open dialog, each answered by a timer.
class AnsweredQtDialogs : public DialogBackend {
public:
    // A box whose text contains the first is answered with the button of
    // the second's caption; every other box with its default (first) button.
    std::vector<std::pair<std::string, QString>> rules;
    std::deque<std::string> files;  // the open dialog's picks; "" or none left: Cancel
    std::vector<std::string> texts;  // every box's text, in order
    std::vector<std::string> filters;  // every open dialog's filter, in order

    int MessageBox(const std::string& text, const std::string& caption, TMsgDlgType type,
                   const TMsgDlgButtons& buttons) override {
        texts.push_back(text);
        QString button;
        for (const auto& [part, answer] : rules)
            if (text.find(part) != std::string::npos) button = answer;
        answerLater<QMessageBox>([button](QMessageBox* box) {
            QAbstractButton* pick = nullptr;
            for (QAbstractButton* b : box->buttons())
                if (b->text() == button) pick = b;
            if (!pick) {
                EXPECT_TRUE(button.isEmpty()) << "no button " << button.toStdString();
                pick = box->defaultButton();
            }
            pick->click();
        });
        return real_.MessageBox(text, caption, type, buttons);
    }

    std::string OpenFile(const TOpenDialog& dlg) override {
        filters.push_back(dlg.Filter);
        std::string pick;
        if (!files.empty()) {
            pick = files.front();
            files.pop_front();
        }
        answerLater<QFileDialog>([pick](QFileDialog* fd) {
            if (pick.empty()) {
                fd->reject();  // Cancel
                return;
            }
            // The folder, then the name typed in (selectFile leaves a
            // focused name box alone), then the Open button.
            const QFileInfo file(q(pick));
            fd->setDirectory(file.absolutePath());
            if (auto* name = fd->findChild<QLineEdit*>("fileNameEdit")) name->setText(file.fileName());
            else fd->selectFile(file.fileName());
            QMetaObject::invokeMethod(fd, "accept");
        });
        return real_.OpenFile(dlg);
    }

private:
    QtDialogs real_;
};

QAction* find(const QList<QAction*>& actions, const QString& text) {
    for (QAction* a : actions)
        if (a->text() == text) return a;
    return nullptr;
}

// Moves the mouse to pos of w, presses and releases the left button there,
// through the window system as the user's mouse does; each step ends with
// the events it posted handled.
void clickAt(QWidget* w, QPoint pos) {
    QWidget* top = w->window();
    QWindow* win = top->windowHandle();
    ASSERT_NE(win, nullptr);
    const QPoint at = w->mapTo(top, pos);
    QTest::mouseMove(win, at);
    QTest::mousePress(win, Qt::LeftButton, {}, at);
    QTest::mouseRelease(win, Qt::LeftButton, {}, at);
}

// Clicks title on win's menu bar, then, when given, item in the menu that
// opens, as the user does.
void choose(QMainWindow* win, const QString& title, const QString& item = {}) {
    QMenuBar* bar = win->menuBar();
    QAction* top = find(bar->actions(), title);
    ASSERT_NE(top, nullptr) << title.toStdString();
    ASSERT_TRUE(top->isEnabled()) << title.toStdString();
    QPointer<QMenu> menu = top->menu();
    ASSERT_EQ(menu.isNull(), item.isEmpty()) << title.toStdString();
    clickAt(bar, bar->actionGeometry(top).center());
    if (item.isEmpty()) return;
    for (int i = 0; i < 100 && menu && !menu->isVisible(); ++i) QTest::qWait(5);
    ASSERT_TRUE(menu && menu->isVisible()) << title.toStdString();
    QAction* act = find(menu->actions(), item);
    ASSERT_NE(act, nullptr) << item.toStdString();
    ASSERT_TRUE(act->isEnabled()) << item.toStdString();
    clickAt(menu, menu->actionGeometry(act).center());
}

// ---------------------------------------------------------------- the mechanism

// A form of its own with a menu whose handlers change it under their boxes.
struct MenuForm {
    TMainMenu menu;
    TMenuItem file{"File1", "File"};
    TMenuItem run{"Run1", "Run"};
    TMenuItem old{"Old1", "Old"};
    TMenuItem mark{"Mark1", "Mark"};
    TMenuItem added{"Added1", "Added"};
    TMenuItem status{"Status1", "Status"};
    TForm form{"MenuForm", "Menus"};

    MenuForm() {
        form.SetBounds(0, 0, 400, 300);
        form.Menu = &menu;
        menu.Items().Add(&file);
        file.Add(&run);
        file.Add(&old);
        file.Add(&mark);
    }
};

class MenuMechanism : public ::testing::Test {
protected:
    MenuMechanism() {
        EnsureQtApp();
        Application().SetDialogs(&boxes);
        SetControlObserver(&view);
    }
    ~MenuMechanism() override {
        SetControlObserver(nullptr);
        Application().MainForm = nullptr;
        Application().Terminated = false;
    }
    void pump() {
        PumpView(view);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    AnsweredQtDialogs boxes;
    Harness h;  // temporary folder, manual loop
    QtView view;
};

}  // namespace

TEST_F(MenuMechanism, AHandlerThatChangesTheMenuUnderARealBoxFindsItsBarWholeAndTheBarFollowsAfter) {
    MenuForm m;
    Application().MainForm = &m.form;
    m.form.Show();
    pump();
    QMainWindow* win = view.MainWindow();
    ASSERT_NE(win, nullptr);

    int runs = 0, olds = 0;
    bool whole = true;
    QPointer<QMenuBar> bar;
    QPointer<QMenu> menu;
    QPointer<QAction> runAct, oldAct;
    m.old.OnClick = [&](TObject*) { ++olds; };
    m.run.OnClick = [&](TObject*) {
        ++runs;
        // Checks, removes and appends items, each a menu change...
        m.mark.SetChecked(!m.mark.Checked());
        m.file.Remove(&m.old);
        m.file.Add(&m.added);
        if (m.menu.Items().IndexOf(&m.status) < 0) m.menu.Items().Add(&m.status);
        m.run.SetChecked(!m.run.Checked());
        // ...then a real box, whose loop runs the view's timer and the deletes.
        MessageDlg("First box", mtInformation, {mbOK});
        whole = whole && bar && menu && runAct && oldAct;
        // While the bar is stale, an old action reaches no item.
        if (oldAct) oldAct->trigger();
        m.added.SetCaption("Added once");
        EXPECT_EQ(MessageDlg("Second box", mtConfirmation, {mbYes, mbNo}), mrNo);
        whole = whole && bar && menu && runAct && oldAct;
    };
    boxes.rules = {{"Second box", "Non"}};

    auto watch = [&] {
        bar = win->menuBar();
        menu = bar->actions()[0]->menu();
        runAct = find(menu->actions(), "Run");
        oldAct = find(menu->actions(), "Old");
        if (!oldAct) oldAct = find(menu->actions(), "Mark");  // the second round: any old action
    };
    watch();
    choose(win, "File", "Run");
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(whole) << "the bar the handler came from was freed under it";
    EXPECT_EQ(olds, 0);
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{"First box", "Second box"}));
    pump();
    EXPECT_TRUE(bar.isNull());  // the old bar went once the click was over

    QMenuBar* now = win->menuBar();
    EXPECT_EQ(Titles(now->actions()), (QStringList{"File", "Status"}));
    QMenu* file = now->actions()[0]->menu();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Titles(file->actions()), (QStringList{"Run", "Mark", "Added once"}));
    EXPECT_TRUE(file->actions()[0]->isChecked());
    EXPECT_TRUE(file->actions()[1]->isChecked());
    EXPECT_FALSE(file->actions()[2]->isChecked());

    // The rebuilt bar works the same way: the second click unchecks both.
    watch();
    choose(win, "File", "Run");
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(whole);
    pump();
    file = win->menuBar()->actions()[0]->menu();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Titles(file->actions()), (QStringList{"Run", "Mark", "Added once"}));
    EXPECT_FALSE(file->actions()[0]->isChecked());
    EXPECT_FALSE(file->actions()[1]->isChecked());
    EXPECT_EQ(boxes.texts.size(), 4u);
    EXPECT_EQ(olds, 0);
}

TEST_F(MenuMechanism, OpeningASubmenuWhoseClickChangesTheMenuUnderABoxLeavesThePopupWhole) {
    MenuForm m;
    Application().MainForm = &m.form;
    m.form.Show();
    pump();
    QMainWindow* win = view.MainWindow();
    ASSERT_NE(win, nullptr);
    QPointer<QMenuBar> bar = win->menuBar();
    QPointer<QMenu> menu = bar->actions()[0]->menu();
    bool whole = true;
    int opens = 0;
    m.file.OnClick = [&](TObject*) {
        ++opens;
        m.file.Add(&m.added);
        m.mark.SetChecked(true);
        MessageDlg("Opening", mtInformation, {mbOK});
        whole = whole && bar && menu;
    };
    QMenuBar* b = win->menuBar();
    clickAt(b, b->actionGeometry(b->actions()[0]).center());
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(whole);
    pump();
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    pump();
    QMenu* file = win->menuBar()->actions()[0]->menu();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Titles(file->actions()), (QStringList{"Run", "Old", "Mark", "Added"}));
    EXPECT_TRUE(file->actions()[2]->isChecked());
}

TEST_F(MenuMechanism, AWindowWhoseFormGoesInItsOwnMenuHandlerStaysUntilTheClickIsOver) {
    MenuForm m;
    auto form = std::make_unique<TForm>("Doomed", "Doomed");
    form->SetBounds(0, 0, 400, 300);
    form->Menu = &m.menu;
    Application().MainForm = form.get();
    form->Show();
    pump();
    QPointer<QMainWindow> win = view.MainWindow();
    ASSERT_NE(win, nullptr);
    QPointer<QAction> runAct = win->menuBar()->actions()[0]->menu()->actions()[0];
    bool whole = true;
    m.run.OnClick = [&](TObject*) {
        MessageDlg("Before", mtInformation, {mbOK});
        Application().MainForm = nullptr;
        form.reset();
        m.run.SetChecked(true);  // the item outlives the form
        MessageDlg("After", mtInformation, {mbOK});
        whole = whole && runAct;
    };
    choose(win, "File", "Run");
    EXPECT_EQ(form, nullptr);
    EXPECT_TRUE(whole);
    EXPECT_EQ(view.WidgetFor(&m.form), nullptr);
    pump();
    EXPECT_TRUE(win.isNull());
    EXPECT_EQ(view.MainWindow(), nullptr);
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{"Before", "After"}));
}

// ---------------------------------------------------------------- the main window

namespace {


// A bulletin of March 2024 whose only count is 11 on day 1, hour 1.
std::string March2024Bulletin() {
    std::string text = BulletinHeader(3) + "\r\n";
    for (int d = 1; d <= 31; ++d) {
        std::array<int, 24> row;
        row.fill(-1);
        if (d == 1) row[1] = 11;
        text += BulletinDayRow(d, row) + "\r\n";
    }
    return text;
}

const char* const kNoData = "Please select Live processing or VESK file !";

const QStringList kUnlocked = {"Exit", "Live", "Open VESK File", "Web Links", "About"};

QStringList Locked(const char* status) { return {"Exit", "Web Links", "About", QString(13, ' '), status}; }

// The real main window with a complete profile, the clock in March 2024,
// real boxes and dialogs answered by timers, and links only recorded.
class MainMenus : public ::testing::Test {
protected:
    // onQtLoop: the program's own loop (real time, Qt's timers) instead of
    // the manual one.
    explicit MainMenus(bool onQtLoop = false) {
        EnsureQtApp();
        if (onQtLoop) {
            qtloop = std::make_unique<QtLoop>();
            Application().SetLoop(qtloop.get());
        }
        SetShell(&shell);
        Application().SetDialogs(&boxes);
        SetControlObserver(&view);
        h.loop.SetNow(EncodeDate(2024, 3, 15) + EncodeTime(10, 20, 0, 0));
        h.Write("OBSERVER.INI", CompleteProfileIni("Obs"));
        std::filesystem::create_directory(h.Path("src"));
        d = &h.StartShown();
        // The profile gate: the menus, then the controls 1 ms later.
        if (qtloop) {
            QTest::qWait(50);
        } else {
            h.loop.Advance(1);
            h.loop.Advance(1);
        }
        pump();
        win = view.MainWindow();
    }
    ~MainMenus() override {
        h.Destroy();
        SetControlObserver(nullptr);
        SetShell(nullptr);
        Application().Terminated = false;
    }
    void pump() {
        PumpView(view);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QStringList bar() { return Titles(view.MainWindow()->menuBar()->actions()); }
    std::string src(const std::string& name) { return h.Path("src/" + name); }
    void copy(const std::string& fixture) {
        h.Write(src(fixture), h.Read(std::string(FIXTURES_DIR) + "/sources/" + fixture));
    }
    StationState& S() { return h.state; }
    void pickSource(const QString& item, const std::vector<std::string>& files, const std::string& chosen,
                    const std::string& client, const char* status);

    RecordingShell shell;
    AnsweredQtDialogs boxes;
    std::unique_ptr<QtLoop> qtloop;  // outlives the window's timers
    Harness h;
    QtView view;
    TPagesDlg* d = nullptr;
    QMainWindow* win = nullptr;
};

}  // namespace

TEST_F(MainMenus, StartsUnlockedWithNoBox) {
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(bar(), kUnlocked);
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_TRUE(d->Live1->Enabled());
    EXPECT_TRUE(d->AllVESKfiles1->Enabled());
}

TEST_F(MainMenus, LiveHrofftAnsweredThroughItsBoxesAndDialogChecksLive) {
    ASSERT_NE(win, nullptr);
    boxes.rules = {{"run embedded HROFFT", "Annuler"}, {"Huegrid Processing", "Non"}};
    choose(win, "Live", "HROFFT");
    pump();
    EXPECT_EQ(S().files.client_appli, "HROFFT");
    EXPECT_TRUE(d->Live1->Checked());
    EXPECT_EQ(boxes.filters.size(), 1u);  // the month's image: Cancel
    bool asked = false;
    for (const auto& t : boxes.texts) asked = asked || t.find("run embedded HROFFT") != std::string::npos;
    EXPECT_TRUE(asked);
    EXPECT_EQ(bar(), kUnlocked);
    QAction* live = find(view.MainWindow()->menuBar()->actions(), "Live");
    ASSERT_NE(live, nullptr);
    EXPECT_TRUE(live->isChecked());
    EXPECT_TRUE(d->Timer_live_hrofft.Enabled());

    // A second run from the rebuilt bar.
    choose(view.MainWindow(), "Live", "HROFFT");
    pump();
    EXPECT_EQ(boxes.filters.size(), 2u);
    EXPECT_TRUE(find(view.MainWindow()->menuBar()->actions(), "Live")->isChecked());
}

// As the program runs it: Qt's loop, whose events the handler's own
// ProcessMessages also runs, real boxes and the real clock.
class MainMenusOnQtLoop : public MainMenus {
protected:
    MainMenusOnQtLoop() : MainMenus(true) {}
};

TEST_F(MainMenusOnQtLoop, LiveHrofftAnsweredThroughItsBoxesAndDialogChecksLive) {
    ASSERT_NE(win, nullptr);
    ASSERT_EQ(bar(), kUnlocked);
    boxes.rules = {{"run embedded HROFFT", "Annuler"}, {"Huegrid Processing", "Non"}};
    choose(win, "Live", "HROFFT");
    pump();
    EXPECT_EQ(S().files.client_appli, "HROFFT");
    EXPECT_TRUE(d->Live1->Checked());
    EXPECT_EQ(boxes.filters.size(), 1u);
    EXPECT_EQ(bar(), kUnlocked);
    QAction* live = find(view.MainWindow()->menuBar()->actions(), "Live");
    ASSERT_NE(live, nullptr);
    EXPECT_TRUE(live->isChecked());
    d->Timer_live_hrofft.SetEnabled(false);
}

// Cancel first (nothing changes), then a pick: the source runs, and a
// locking source leaves the bar with its status item.
void MainMenus::pickSource(const QString& item, const std::vector<std::string>& files, const std::string& chosen,
                           const std::string& client, const char* status) {
    ASSERT_NE(win, nullptr);
    for (const auto& f : files) copy(f);
    choose(win, "Live", item);
    pump();
    EXPECT_EQ(boxes.filters.size(), 1u);
    EXPECT_EQ(bar(), kUnlocked);
    // The Huegrid page comes up with no data yet.
    EXPECT_EQ(boxes.texts, std::vector<std::string>{kNoData});
    boxes.texts.clear();

    boxes.files.push_back(src(chosen));
    choose(view.MainWindow(), "Live", item);
    pump();
    EXPECT_EQ(boxes.filters.size(), 2u);
    EXPECT_EQ(S().files.client_appli, client);
    EXPECT_EQ(S().files.current_file, h.Path("vesk/Obs_032024vesk.TXT"));
    EXPECT_EQ(bar(), *status ? Locked(status) : kUnlocked);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{});
}

TEST_F(MainMenus, LiveMAnalyzerFilePickedLocksTheBar) {
    pickSource("MAnalyzer file", {"mhdata.DAT"}, "mhdata.DAT", "MAnalyzer", "Live mode MAnalyzer is Running !");
}

TEST_F(MainMenus, LiveMeteorMsdPickedLocksTheBar) {
    pickSource("Meteor MSD Soft", {"15-3-24.hor"}, "15-3-24.hor", "MSD", "Live mode Meteor MSD Soft is Running !");
}

TEST_F(MainMenus, LiveSpectrumLabPickedLocksTheBar) {
    pickSource("Spectrum Lab", {"VESK-202403.dat"}, "VESK-202403.dat", "Spectrum Lab",
               "Live mode Spectrum Lab is Running !");
}

TEST_F(MainMenus, LiveStreakPickedRunsAndKeepsTheBar) {
    pickSource("Streak v 8.0", {"14032024.sta", "15032024.sta"}, "15032024.sta", "Streak v 8", "");
}

TEST_F(MainMenus, LiveVeskFilePickedLocksTheBar) {
    ASSERT_NE(win, nullptr);
    h.Write(src("Station_032024vesk.TXT"), March2024Bulletin());
    choose(win, "Live", "VESK file");  // Cancel
    pump();
    EXPECT_EQ(bar(), kUnlocked);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{kNoData});
    boxes.texts.clear();
    boxes.files.push_back(src("Station_032024vesk.TXT"));
    choose(view.MainWindow(), "Live", "VESK file");
    pump();
    EXPECT_EQ(boxes.filters, (std::vector<std::string>(2, "VESK files (*.TXT)|*.TXT")));
    EXPECT_EQ(S().files.client_appli, "VESK FILE");
    EXPECT_EQ(S().month.table[1][1], 11);
    EXPECT_EQ(bar(), Locked("Live mode VESK is Running !"));
    EXPECT_EQ(boxes.texts, std::vector<std::string>{});

    // The status items of the locked bar do nothing.
    choose(view.MainWindow(), "Live mode VESK is Running !");
    pump();
    EXPECT_EQ(bar(), Locked("Live mode VESK is Running !"));
}

TEST_F(MainMenus, OpenVeskFileCancelledThenPickedKeepsTheBar) {
    ASSERT_NE(win, nullptr);
    h.Write(src("Station_032024vesk.TXT"), March2024Bulletin());
    choose(win, "Open VESK File");
    pump();
    EXPECT_EQ(boxes.filters.size(), 1u);
    boxes.files.push_back(src("Station_032024vesk.TXT"));
    choose(view.MainWindow(), "Open VESK File");
    pump();
    EXPECT_EQ(boxes.filters.size(), 2u);
    EXPECT_EQ(S().files.client_appli, "VESK FILE");
    EXPECT_EQ(S().month.table[1][1], 11);
    EXPECT_EQ(bar(), kUnlocked);
}

TEST_F(MainMenus, EveryWebLinkOpensItsAddress) {
    ASSERT_NE(win, nullptr);
    QMenu* links = find(win->menuBar()->actions(), "Web Links")->menu();
    ASSERT_NE(links, nullptr);
    QStringList items;
    for (QAction* a : links->actions())
        if (!a->isSeparator()) items << a->text();
    EXPECT_EQ(items.size(), 9);
    for (const QString& item : items) {
        SCOPED_TRACE(item.toStdString());
        const size_t before = shell.opened.size();
        choose(view.MainWindow(), "Web Links", item);
        pump();
        EXPECT_EQ(bar(), kUnlocked);
        if (item != "SOFTWARES LINKS") {
            EXPECT_EQ(shell.opened.size(), before + 1);
        }
    }
    EXPECT_EQ(shell.opened.front(), Builtin().vesk_live_page_address);
}

TEST_F(MainMenus, AboutShowsTheBoxAndExitEndsTheProgram) {
    ASSERT_NE(win, nullptr);
    choose(win, "About");
    pump();
    QWidget* about = view.WidgetFor(h.about.get());
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    about->close();
    pump();

    choose(view.MainWindow(), "Exit");
    pump();
    EXPECT_TRUE(Application().Terminated);
    EXPECT_FALSE(d->Visible());
    EXPECT_FALSE(view.MainWindow()->isVisible());
}
