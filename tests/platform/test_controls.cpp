#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/application.h"
#include "platform/controls.h"

namespace {

struct LoopFixture : ::testing::Test {
    ManualLoop loop;
    ScriptedDialogs dialogs;
    void SetUp() override {
        Application().SetLoop(&loop);
        Application().SetDialogs(&dialogs);
    }
    void TearDown() override {
        Application().SetDialogs(nullptr);
        Application().SetLoop(nullptr);
    }
};

using Controls = LoopFixture;
using Loop = LoopFixture;

}  // namespace

TEST_F(Controls, EditRunsOnChangeForCodeButComboBoxOnlyForTheUser) {
    TForm f("f", "f");
    TEdit e(&f, "e");
    TComboBox c(&f, "c");
    int edits = 0, combos = 0;
    e.OnChange = [&](TObject*) { ++edits; };
    c.OnChange = [&](TObject*) { ++combos; };
    e.SetText("a");
    e.SetText("a");  // unchanged: no event
    c.SetText("x");
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(combos, 0);
    c.Items = {"1", "2"};
    c.UserPick(1);
    c.UserType("12");
    EXPECT_EQ(combos, 2);
    EXPECT_EQ(c.Text(), "12");

    e.MaxLength = 3;
    e.UserType("abcdef");
    EXPECT_EQ(e.Text(), "abc");
    e.ReadOnly = true;
    e.UserType("zz");
    EXPECT_EQ(e.Text(), "abc");
}

// What the view hands over is UTF-8; a character the code page cannot hold
// arrives as "?", and the edit keeps that its text is not what was typed.
TEST_F(Controls, EditKeepsWhetherTheTypedTextCouldBeHeld) {
    TForm f("f", "f");
    TEdit e(&f, "e");
    const struct {
        const char* utf8;  // the widget's whole text after the keystroke
        const char* text;
        bool held;
    } steps[] = {
        {"why?", "why?", true},                                     // a "?" typed as such
        {"p\xC5\x91\xE2\x9C\x93\xE2\x82\xAC", "p??\x80", false},  // "pő✓€": ő and ✓ lost
        {"p??\xE2\x82\xAC" "1", "p??\x80" "1", false},  // the widget now shows "?" for them
        {"p?\xE2\x82\xAC" "1", "p?\x80" "1", false},     // which "?" went cannot be told
        {"p\xE2\x82\xAC" "1", "p\x80" "1", true},        // none left
        {"\xE6\x97\xA5", "?", false},
    };
    for (const auto& s : steps) {
        e.UserTypeUtf8(s.utf8);
        EXPECT_EQ(e.Text(), s.text) << s.text;
        EXPECT_EQ(e.TextHeld(), s.held) << s.text;
    }
    e.SetText("?");  // the program's own text: the same bytes, held
    EXPECT_TRUE(e.TextHeld());
    e.UserTypeUtf8("\xE6\x97\xA5");
    e.SetText("");
    EXPECT_TRUE(e.TextHeld());
    e.ReadOnly = true;
    e.UserTypeUtf8("\xE6\x97\xA5");  // ignored, as any typing
    EXPECT_TRUE(e.TextHeld());
}

TEST_F(Controls, RadioGroupsByParentAndClickOnStateChange) {
    TForm f("f", "f");
    TGroupBox g1(&f, "g1"), g2(&f, "g2");
    TRadioButton a(&g1, "a"), b(&g1, "b"), c(&g2, "c");
    std::vector<std::string> clicks;
    for (TRadioButton* r : {&a, &b, &c}) r->OnClick = [&, r](TObject*) { clicks.push_back(r->Name()); };
    a.SetChecked(true);
    c.SetChecked(true);
    b.SetChecked(true);
    EXPECT_FALSE(a.Checked());
    EXPECT_TRUE(b.Checked());
    EXPECT_TRUE(c.Checked());  // other group untouched
    b.SetChecked(true);        // no change, no click
    b.UserClick();             // the user's click on the checked button neither
    a.UserClick();
    EXPECT_EQ(clicks, (std::vector<std::string>{"a", "c", "b", "a"}));
    EXPECT_FALSE(b.Checked());

    TCheckBox box(&f, "box");
    int boxClicks = 0;
    box.OnClick = [&](TObject*) { ++boxClicks; };
    box.SetChecked(false);
    box.SetChecked(true);
    box.UserClick();
    EXPECT_EQ(boxClicks, 2);
    EXPECT_FALSE(box.Checked());
}

TEST_F(Controls, ScrollBarReportsCodeMovesOnceAndClipsToRange) {
    TForm f("f", "f");
    TScrollBar s(&f, "s");
    std::vector<int> seen;
    s.OnChange = [&](TObject*) { seen.push_back(s.Position()); };
    s.SetParams(400, 0, 800);
    s.SetParams(100, 0, 200);  // range and position in one step
    s.SetPosition(500);        // clipped to 200
    s.SetPosition(200);        // unchanged
    EXPECT_EQ(seen, (std::vector<int>{400, 100, 200}));
}

TEST_F(Controls, PagesRunOnShowWhenTheyBecomeVisibleAlsoByCode) {
    TForm f("f", "f");
    TPageControl pc(&f, "pc");
    TTabSheet p0(&pc, "p0", "A"), p1(&pc, "p1", "B");
    std::vector<std::string> ev;
    bool failExit0 = false;
    p0.OnShow = [&](TObject*) { ev.push_back("show0"); };
    p1.OnShow = [&](TObject*) { ev.push_back("show1"); };
    p0.OnExit = [&](TObject*) {
        if (failExit0) {
            failExit0 = false;
            throw std::runtime_error("exit0 failed");
        }
        ev.push_back("exit0");
    };
    p1.OnExit = [&](TObject*) { ev.push_back("exit1"); };
    EXPECT_EQ(pc.ActivePage(), &p0);
    p1.Show();  // by code: the focus stays in p0, no OnExit now
    p1.Show();  // already visible
    EXPECT_EQ(ev, std::vector<std::string>{"show1"});
    // The user's pick takes the focus out of p0, where it stayed, and of p1.
    pc.UserSelectPage(&p0);
    pc.UserSelectPage(&p0);  // already the page
    EXPECT_EQ(ev, (std::vector<std::string>{"show1", "exit0", "exit1", "show0"}));

    // Code back and forth runs no OnExit; the next pick runs each once.
    ev.clear();
    pc.SetActivePage(&p1);
    pc.SetActivePage(&p0);
    pc.SetActivePage(&p1);
    EXPECT_EQ(ev, (std::vector<std::string>{"show1", "show0", "show1"}));
    failExit0 = true;  // a failed OnExit keeps the page and stays due
    pc.UserSelectPage(&p0);
    EXPECT_EQ(pc.ActivePage(), &p1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    pc.UserSelectPage(&p0);
    EXPECT_EQ(ev, (std::vector<std::string>{"show1", "show0", "show1", "exit0", "exit1", "show0"}));

    p1.SetTabVisible(false);
    pc.UserSelectPage(&p1);  // a hidden tab cannot be picked
    EXPECT_EQ(pc.ActivePage(), &p0);
}

TEST_F(Controls, ExceptionLeavingAUserEventIsShownAndTheLoopGoesOn) {
    TForm f("f", "f");
    TButton b(&f, "b");
    b.OnClick = [](TObject*) { throw EInOutError(5, "Acc\xE8s au fichier refus\xE9"); };
    b.UserClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Acc\xE8s au fichier refus\xE9");
    EXPECT_EQ(dialogs.messages[0].caption, "Erreur");
    b.SetEnabled(false);
    b.UserClick();
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

// While a notice waits for the user, the same notice again (an error met
// at every step of a station left alone) adds no copy; other texts and
// questions are shown as usual.
TEST_F(Controls, ANoticeAlreadyOpenIsNotStackedAgain) {
    int depth = 0;
    dialogs.whileOpen = [&] {
        if (++depth > 1) return;
        EXPECT_EQ(MessageDlg("Disk full", mtInformation, {mbOK}), mrOk);
        Application().HandleException(Exception("Disk full"));  // another caption
        MessageDlg("Another", mtInformation, {mbOK});
        MessageDlg("Disk full", mtInformation, {mbYes, mbNo});
    };
    MessageDlg("Disk full", mtInformation, {mbOK});
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Disk full", "Disk full", "Another", "Disk full"}));
    EXPECT_EQ(dialogs.messages[1].caption, "Erreur");
    dialogs.whileOpen = nullptr;
    MessageDlg("Disk full", mtInformation, {mbOK});  // closed: shown again
    EXPECT_EQ(dialogs.messages.size(), 5u);
}

TEST_F(Controls, MenuItemsChangeAtRunTimeAndDisabledParentsBlockClicks) {
    TMainMenu m;
    TMenuItem live("live", "Live"), hrofft("h", "HROFFT"), status("s", "Live mode is Running !");
    int clicks = 0;
    hrofft.OnClick = [&](TObject*) { ++clicks; };
    m.Items().Add(&live);
    live.Add(&hrofft);
    hrofft.UserClick();
    live.SetEnabled(false);
    hrofft.UserClick();
    EXPECT_EQ(clicks, 1);
    m.Items().Remove(&live);
    m.Items().Insert(0, &status);
    EXPECT_EQ(m.Items().Count(), 1);
    EXPECT_EQ(m.Items().Item(0)->Caption(), "Live mode is Running !");
    EXPECT_EQ(m.Items().Find("h"), nullptr);
}

TEST_F(Loop, TimersFireInTimeOrderAndSleepDoesNotPump) {
    std::vector<std::string> ev;
    TTimer fast("fast", 250, [&](TObject*) { ev.push_back("fast@" + std::to_string(loop.NowMs())); });
    TTimer slow("slow", 1000, [&](TObject*) { ev.push_back("slow@" + std::to_string(loop.NowMs())); });
    fast.SetEnabled(true);
    slow.SetEnabled(true);
    loop.Advance(1000);
    EXPECT_EQ(ev, (std::vector<std::string>{"fast@250", "fast@500", "fast@750", "fast@1000", "slow@1000"}));

    ev.clear();
    fast.SetEnabled(false);
    Sleep(5000);  // nothing runs while sleeping
    EXPECT_TRUE(ev.empty());
    loop.ProcessMessages();  // one late tick, not a backlog
    EXPECT_EQ(ev, (std::vector<std::string>{"slow@6000"}));
}

TEST_F(Loop, OneShotTimerAndExceptionsInTimerHandlers) {
    int fired = 0;
    TTimer once("once", 200);
    once.OnTimer = [&](TObject*) {
        ++fired;
        once.SetEnabled(false);
        throw Exception("boom");
    };
    once.SetEnabled(true);
    loop.Advance(199);
    EXPECT_EQ(fired, 0);
    loop.Advance(1000);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"boom"}));
}

TEST_F(Loop, ClockFollowsVirtualTime) {
    loop.SetNow(EncodeDate(2026, 12, 31) + EncodeTime(23, 59, 0, 0));
    loop.Advance(61000);
    uint16_t y, m, d, hh, mm, ss, ms;
    DecodeDate(Now(), y, m, d);
    DecodeTime(Now(), hh, mm, ss, ms);
    EXPECT_EQ(y, 2027);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(hh, 0);
    EXPECT_EQ(mm, 0);
    EXPECT_EQ(ss, 1);
}

TEST_F(Loop, MessageBoxesAreRecordedWithStockCaptions) {
    dialogs.answers = {mrNo};
    EXPECT_EQ(MessageDlg("Start HROFFT ?", mtConfirmation, {mbYes, mbNo}), mrNo);
    EXPECT_EQ(MessageDlg("Done", mtInformation, {mbOK}), mrOk);
    EXPECT_EQ(dialogs.messages[0].caption, "Confirmation");
    EXPECT_EQ(dialogs.messages[1].caption, "Information");
    EXPECT_EQ(StockButtonText(mbCancel), "Annuler");
}
