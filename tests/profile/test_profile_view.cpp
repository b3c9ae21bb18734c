// The profile gate in the real window on the offscreen platform, driven
// through its widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "app/builtin_settings.h"
#include "platform/shell.h"
#include "qt/view.h"
#include "tests/support/recording_shell.h"
#include "tests/support/harness.h"
#include "tests/support/qtapp.h"

namespace {

// Runs the main window in a real Qt view on virtual time and checks that an incomplete observer
// profile locks it and a saved complete one opens it again. Input goes through the Qt widgets,
// results are read from them and from the harness state, and the loop moves forward by exact
// milliseconds. After a change of state, pump() must run before widgets are read, so that the view
// has caught up with the controls.
void ensureApp() { EnsureQtApp(); }

struct WithApp {
    WithApp() { ensureApp(); }
};

// WithApp is a base, not a member, because bases are built before members: the application has to
// exist before the QtView member is made.
class GateView : public ::testing::Test, protected WithApp {
protected:
    GateView() {
        SetControlObserver(&view);
        SetShell(&shell);
    }
    // Members die in reverse order, so view would go before h. Destroying the harness here, while
    // view still observes the controls, keeps controls from reporting to a dead view.
    ~GateView() override {
        SetShell(nullptr);
        h.Destroy();
        SetControlObserver(nullptr);
    }
    void pump() { PumpView(view); }
    template <class W>
    W* widget(TControl* c) {
        return WidgetOf<W>(view, c);
    }
    // Replaces the edit's text as a user would: select all, type.
    void retype(TEdit* e, const QString& text) {
        // Selecting everything makes the first typed character replace the old content. The events
        // carry text with key code 0, which is enough for a line edit to insert it. An empty text
        // sends no event and leaves the edit as it was.
        QLineEdit* le = widget<QLineEdit>(e);
        if (!le) return;
        le->selectAll();
        for (QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(le, &press);
        }
    }
    // Without a tab widget the result is empty, which differs from both five-element lists the
    // test expects.
    std::vector<bool> tabsShown() {
        std::vector<bool> v;
        auto* tabs = widget<QTabWidget>(h.dlg->Page_control);
        for (int i = 0; tabs && i < tabs->count(); ++i) v.push_back(tabs->isTabVisible(i));
        return v;
    }
    QAction* menu(const QString& title) {
        for (QAction* a : view.MainWindow()->menuBar()->actions())
            if (a->text() == title) return a;
        ADD_FAILURE() << title.toStdString();
        return nullptr;
    }

    RecordingShell shell;
    Harness h;
    QtView view;
};

}  // namespace

TEST_F(GateView, DefaultProfileLocksTheWindowAndASavedCompleteOneUnlocksIt) {
    TPagesDlg& d = h.StartShown();
    pump();
    ASSERT_NE(view.MainWindow(), nullptr);
    const std::vector<bool> all(5, true), observerOnly{true, false, false, false, false};
    // The two steps pin the delay: after 199 ms all five tabs are still there, and the 200th locks
    // the window.
    h.loop.Advance(199);
    pump();
    EXPECT_EQ(tabsShown(), all);
    h.loop.Advance(1);
    pump();
    EXPECT_EQ(tabsShown(), observerOnly);
    ASSERT_EQ(h.dialogs.messages.size(), 1u);
    EXPECT_EQ(h.dialogs.messages[0].text, "Fill OBSERVER form in first please !");
    EXPECT_FALSE(menu("Live")->isEnabled());
    EXPECT_FALSE(menu("Open VESK File")->isEnabled());
    for (const char* usable : {"Exit", "Web Links", "About"}) EXPECT_TRUE(menu(usable)->isEnabled()) << usable;

    // The links still open while locked.
    menu("Web Links")->menu()->actions()[0]->trigger();
    EXPECT_EQ(shell.opened, (std::vector<std::string>{Builtin().vesk_live_page_address}));

    retype(d.fname_edit, "Ann");
    retype(d.cityedit, "Rio");
    retype(d.frequencyedit, "143.05");
    retype(d.receiveredit, "FT-817");
    retype(d.email_edit, "obs@host.example");
    auto* country = widget<QComboBox>(d.countryselect);
    ASSERT_NE(country, nullptr);
    int france = country->findText("France ");
    ASSERT_GE(france, 0);
    // The signal is emitted by hand because setting the index from code would not raise
    // activated(), which Qt keeps for a user's choice.
    emit country->activated(france);
    EXPECT_EQ(h.state.profile.observer_country, "France ");
    widget<QRadioButton>(d.west_rbt)->click();
    widget<QRadioButton>(d.sud_rbt)->click();
    widget<QPushButton>(d.save_obs)->click();
    pump();

    EXPECT_EQ(tabsShown(), all);
    EXPECT_TRUE(menu("Live")->isEnabled());
    EXPECT_TRUE(menu("Open VESK File")->isEnabled());
    h.loop.Advance(1);
    pump();
    EXPECT_TRUE(menu("Live")->menu()->actions()[1]->isEnabled());  // "VESK file"
    EXPECT_TRUE(widget<QPushButton>(d.Button3)->isEnabled());
    EXPECT_EQ(h.dialogs.messages.size(), 1u);
    // West is stored as "+" and south as "-", so longitude counts positive to the west.
    EXPECT_EQ(h.state.profile.longitude_sign, "+");
    EXPECT_EQ(h.state.profile.latitude_sign, "-");
    EXPECT_EQ(widget<QLineEdit>(d.long_dedit)->text(), "000");
}
