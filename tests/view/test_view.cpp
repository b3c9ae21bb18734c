// The Qt view on the offscreen platform: the real main window, and a small
// form of every control kind driven through its widgets.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTimer>

#include "qt/qtdialogs.h"
#include "qt/qtloop.h"
#include "qt/view.h"
#include "tests/support/harness.h"
#include "tests/support/qtapp.h"

namespace {

void ensureApp() { EnsureQtApp(); }

struct WithApp {
    WithApp() { ensureApp(); }
};

class ViewTest : public ::testing::Test, protected WithApp {
protected:
    ViewTest() { SetControlObserver(&view); }
    void pump() { PumpView(view); }
    template <class W>
    W* widget(TControl* c) {
        return WidgetOf<W>(view, c);
    }
    static void typeInto(QWidget* w, const QString& text) {
        for (QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &press);
        }
    }
    static void clickOn(QWidget* w) {
        QPointF at(2, 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }

    Harness h;  // temporary program folder, manual loop, scripted dialogs
    QtView view;
};

}  // namespace

TEST_F(ViewTest, RealMainWindowShowsPagesMenusAndReachesTheModel) {
    TPagesDlg& d = h.StartShown();
    pump();

    QMainWindow* win = view.MainWindow();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(view.WidgetFor(&d), win);
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(win->windowTitle(), "Huegrid Vesk Studio v 4.0");
    EXPECT_EQ(win->width(), 800);
    EXPECT_GE(win->height(), 567);
    EXPECT_LE(win->height(), 600);
    EXPECT_FALSE(win->windowFlags() & Qt::WindowMaximizeButtonHint);

    auto* tabs = widget<QTabWidget>(d.Page_control);
    ASSERT_NE(tabs, nullptr);
    QStringList tabTexts;
    for (int i = 0; i < tabs->count(); ++i) tabTexts << tabs->tabText(i);
    EXPECT_EQ(tabTexts, (QStringList{"Observer", "VESK DATA", "Huegrid", "HROFFT", "Internet FTP Transfer"}));
    EXPECT_EQ(tabs->geometry(), QRect(4, 4, 782, 506));

    QMenuBar* bar = win->menuBar();
    EXPECT_EQ(Titles(bar->actions()), (QStringList{"Exit", "Live", "Open VESK File", "Web Links", "About"}));
    QMenu* live = bar->actions()[1]->menu();
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(Titles(live->actions()), (QStringList{"HROFFT", "VESK file", "MAnalyzer file", "Meteor MSD Soft",
                                                    "Spectrum Lab", "Streak v 8.0"}));
    EXPECT_FALSE(live->actions()[1]->isEnabled());  // "VESK file" is off at start
    QMenu* links = bar->actions()[3]->menu();
    ASSERT_NE(links, nullptr);
    EXPECT_TRUE(links->actions()[3]->isSeparator());

    // A click on a widget runs the model's handler.
    int clicks = 0;
    d.Button4->OnClick = [&](TObject* s) {
        EXPECT_EQ(s, d.Button4);
        ++clicks;
    };
    widget<QPushButton>(d.Button4)->click();
    EXPECT_EQ(clicks, 1);

    // Typing in an edit runs OnChange with the new text; the model's own
    // change shows in the widget without coming back as typing.
    TEdit* edit = d.Edit_echoheigh;
    std::vector<std::string> changes;
    edit->OnChange = [&](TObject*) { changes.push_back(edit->Text()); };
    auto* le = widget<QLineEdit>(edit);
    ASSERT_NE(le, nullptr);
    EXPECT_EQ(le->text(), "12");
    typeInto(le, "5");  // read-only: nothing happens
    EXPECT_TRUE(changes.empty());
    edit->ReadOnly = false;
    edit->Changed();
    le->end(false);
    typeInto(le, "5");
    EXPECT_EQ(changes, (std::vector<std::string>{"125"}));
    edit->SetText("7");
    EXPECT_EQ(le->text(), "7");
    EXPECT_EQ(changes.back(), "7");

    // The HROFFT picture is the placeholder the start-up loaded.
    auto* img = widget<QLabel>(d.Image1);
    ASSERT_NE(img, nullptr);
    QImage shown = img->pixmap().toImage();
    EXPECT_EQ(shown.size(), QSize(630, 400));
    EXPECT_EQ(shown.pixelColor(10, 10), QColor(0x80, 0x80, 0x80));

    // The About item shows the About box as its own window; its close button
    // hides the form.
    QAction* about = bar->actions()[4];
    about->trigger();
    pump();
    QWidget* box = view.WidgetFor(h.about.get());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->isWindow());
    EXPECT_EQ(box->windowTitle(), "About");
    // A dialog border: fixed size, and an icon of its own.
    EXPECT_EQ(box->minimumSize(), QSize(468, 155));
    EXPECT_EQ(box->maximumSize(), QSize(468, 155));
    EXPECT_FALSE(box->windowIcon().isNull());
    EXPECT_EQ(box->pos(), QPoint(286, 119));
    // Each label is wide and high enough for its caption in its own font.
    for (TLabel* l : {h.about->Label1, h.about->Label3, h.about->Label4}) {
        auto* w = widget<QLabel>(l);
        ASSERT_NE(w, nullptr);
        const QSize need = QFontMetrics(w->font()).size(0, w->text());
        EXPECT_GE(w->width(), need.width()) << l->Name();
        EXPECT_GE(w->height(), need.height()) << l->Name();
        EXPECT_EQ(w->pos(), QPoint(l->Left(), l->Top())) << l->Name();
    }
    auto* title = widget<QLabel>(h.about->Label1);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(0x00, 0x80, 0x80));  // clTeal
    box->grab().save(QString::fromStdString(ScreenshotDir() + "/about.png"));
    box->close();
    EXPECT_FALSE(h.about->Visible());
    EXPECT_FALSE(box->isVisible());

    tabs->setCurrentIndex(3);
    EXPECT_EQ(d.Page_control->ActivePage(), d.HROFFT_tab);
    pump();
    const QString shots = QString::fromStdString(ScreenshotDir());
    ASSERT_TRUE(win->grab().save(shots + "/main_window.png"));
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        pump();
        win->grab().save(shots + QString("/main_window_page%1.png").arg(i + 1));
    }

    // The close button closes the model's main form, which ends the program;
    // the window goes with it.
    win->close();
    EXPECT_TRUE(Application().Terminated);
    EXPECT_FALSE(d.Visible());
    EXPECT_FALSE(win->isVisible());
}

namespace {

// One control of each kind that the view maps, on a form of its own.
struct Probe {
    TMainMenu menu;
    TMenuItem file{"File1", "File"};
    TMenuItem open{"Open1", "Open"};
    TMenuItem sep{"N1", "-"};
    TMenuItem mark{"Mark1", "Mark"};
    TForm form{"Probe", "Probe caf\xE9"};  // Windows-1252 e acute
    TPageControl pc{&form, "pc"};
    TTabSheet p1{&pc, "p1", "One"};
    TTabSheet p2{&pc, "p2", "Two"};
    TTabSheet p3{&pc, "p3", "Three"};
    TLabel label{&p1, "label", "Temp 20\xB0"};  // degree sign
    TButton button{&p1, "button", "Go"};
    TEdit edit{&p1, "edit"};
    TComboBox combo{&p1, "combo"};
    TCheckBox check{&p1, "check", "Check"};
    TGroupBox group{&p1, "group"};
    TRadioButton r1{&group, "r1", "A"};
    TRadioButton r2{&group, "r2", "B"};
    TScrollBar scroll{&p1, "scroll"};
    TUpDown updown{&p1, "updown"};
    TImage image{&p1, "image"};
    TShape lamp{&p1, "lamp"};
    TProgressBar bar{&p1, "bar"};
    TStringGrid grid{&p2, "grid"};

    Probe() {
        form.SetBounds(0, 0, 500, 400);
        form.Menu = &menu;
        menu.Items().Add(&file);
        file.Add(&open);
        file.Add(&sep);
        file.Add(&mark);
        pc.SetBounds(0, 0, 480, 350);
        label.SetBounds(10, 10, 40, 13);
        button.SetBounds(10, 30, 75, 25);
        edit.SetBounds(10, 60, 100, 21);
        edit.MaxLength = 4;
        combo.SetBounds(10, 90, 100, 21);
        combo.Items = {"alpha", "beta"};
        check.SetBounds(150, 10, 80, 17);
        group.SetBounds(150, 30, 120, 60);
        r1.SetBounds(8, 16, 50, 17);
        r2.SetBounds(8, 36, 50, 17);
        scroll.SetBounds(300, 10, 17, 150);
        scroll.SetParams(5, 0, 20);
        updown.SetBounds(330, 10, 17, 25);
        updown.Max = 3;
        image.SetBounds(10, 180, 40, 30);
        lamp.SetBounds(60, 180, 20, 20);
        bar.SetBounds(100, 180, 100, 14);
        grid.SetBounds(0, 0, 300, 120);
        grid.SetSize(3, 3);
        grid.SetCell(1, 0, "Day");
    }
};

class ProbeTest : public ViewTest {
protected:
    ProbeTest() { Application().MainForm = &p.form; }
    ~ProbeTest() override {
        Application().MainForm = nullptr;
        Application().Terminated = false;
    }
    Probe p;
};

}  // namespace

TEST_F(ProbeTest, WidgetsMirrorTheModelAndUserActionsGoThroughIt) {
    EXPECT_EQ(view.MainWindow(), nullptr);  // nothing before the form is shown
    p.form.Show();
    pump();
    QMainWindow* win = view.MainWindow();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->windowTitle(), QString::fromUtf8("Probe caf\u00e9"));

    auto* label = widget<QLabel>(&p.label);
    EXPECT_EQ(label->text(), QString::fromUtf8("Temp 20\u00b0"));
    EXPECT_EQ(label->pos(), QPoint(10, 10));
    EXPECT_EQ(widget<QPushButton>(&p.button)->geometry(), QRect(10, 30, 75, 25));
    EXPECT_EQ(widget<QGroupBox>(&p.group)->findChildren<QRadioButton*>().size(), 2);

    // Label: click, colours, hand cursor.
    int labelClicks = 0;
    p.label.OnClick = [&](TObject*) { ++labelClicks; };
    p.label.Font.Color = clRed;
    p.label.Font.Bold = true;
    p.label.Color = clYellow;
    p.label.Transparent = false;
    p.label.Cursor = crHandPoint;
    p.label.Changed();
    pump();  // drawn with the next frame
    clickOn(label);
    EXPECT_EQ(labelClicks, 1);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(255, 255, 0));
    EXPECT_TRUE(label->autoFillBackground());
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);

    // Edit: typing is clipped to MaxLength by the model; code changes show.
    std::vector<std::string> edits;
    p.edit.OnChange = [&](TObject*) { edits.push_back(p.edit.Text()); };
    auto* le = widget<QLineEdit>(&p.edit);
    typeInto(le, "abcdef");
    EXPECT_EQ(p.edit.Text(), "abcd");
    EXPECT_EQ(le->text(), "abcd");
    EXPECT_EQ(edits, (std::vector<std::string>{"a", "ab", "abc", "abcd"}));
    // The limit is for typing: a longer text set by the program shows whole.
    p.edit.SetText("123456");
    EXPECT_EQ(le->text(), "123456");
    p.edit.ReadOnly = true;
    p.edit.Changed();
    EXPECT_TRUE(le->isReadOnly());

    // Combo box: a code change shows without OnChange; a pick runs it.
    int comboChanges = 0;
    p.combo.OnChange = [&](TObject*) { ++comboChanges; };
    p.combo.ItemsChanged();
    auto* cb = widget<QComboBox>(&p.combo);
    EXPECT_EQ(cb->count(), 2);
    p.combo.SetText("gamma");
    EXPECT_EQ(cb->currentText(), "gamma");
    EXPECT_EQ(comboChanges, 0);
    emit cb->activated(1);
    EXPECT_EQ(p.combo.Text(), "beta");
    EXPECT_EQ(comboChanges, 1);
    typeInto(cb->lineEdit(), "x");
    EXPECT_EQ(comboChanges, 2);

    // Check box and radio buttons: the model owns the state.
    int checkClicks = 0;
    p.check.OnClick = [&](TObject*) { ++checkClicks; };
    auto* check = widget<QCheckBox>(&p.check);
    check->click();
    EXPECT_TRUE(p.check.Checked());
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(checkClicks, 1);
    p.check.SetEnabled(false);
    EXPECT_FALSE(check->isEnabled());
    p.check.SetChecked(false);
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(checkClicks, 2);  // code changes run OnClick once, not twice via the widget

    auto* r1 = widget<QRadioButton>(&p.r1);
    auto* r2 = widget<QRadioButton>(&p.r2);
    r1->click();
    r2->click();
    EXPECT_FALSE(p.r1.Checked());
    EXPECT_TRUE(p.r2.Checked());
    EXPECT_FALSE(r1->isChecked());
    EXPECT_TRUE(r2->isChecked());

    // Scroll bar: range and position both ways, the model clips.
    int scrolls = 0;
    p.scroll.OnChange = [&](TObject*) { ++scrolls; };
    auto* sb = widget<QScrollBar>(&p.scroll);
    EXPECT_EQ(sb->orientation(), Qt::Vertical);
    EXPECT_EQ(sb->maximum(), 20);
    EXPECT_EQ(sb->value(), 5);
    sb->setValue(9);
    EXPECT_EQ(p.scroll.Position(), 9);
    EXPECT_EQ(scrolls, 1);
    p.scroll.SetParams(3, 0, 10);
    EXPECT_EQ(sb->maximum(), 10);
    EXPECT_EQ(sb->value(), 3);
    EXPECT_EQ(scrolls, 2);

    // Up-down arrows.
    std::vector<TUDBtnType> presses;
    p.updown.OnClickButton = [&](TObject*, TUDBtnType b) { presses.push_back(b); };
    auto arrows = view.WidgetFor(&p.updown)->findChildren<QAbstractButton*>();
    ASSERT_EQ(arrows.size(), 2);
    arrows[0]->click();
    arrows[1]->click();
    EXPECT_EQ(presses, (std::vector<TUDBtnType>{btNext, btPrev}));

    // Picture: TColor red in the low byte shows red; repaints wait for the
    // loop and come once.
    p.image.Canvas().SetPixel(3, 4, clRed);
    p.image.Canvas().SetPixel(5, 4, clBlue);
    auto* img = widget<QLabel>(&p.image);
    pump();
    QImage shown = img->pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(40, 30));
    EXPECT_EQ(shown.pixelColor(3, 4), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(5, 4), QColor(0, 0, 255));
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(255, 255, 255));

    // A picture larger than its control shows its top-left part; stretched,
    // the whole picture scaled to the control as a label scales its contents.
    TBitmap big(400, 300);
    QImage whole(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            big.SetPixel(x, y, RGBColor(x, y, x ^ y));
            whole.setPixelColor(x, y, QColor(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
        }
    p.image.Assign(big);
    pump();
    shown = img->pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(40, 30));
    EXPECT_EQ(shown, whole.copy(0, 0, 40, 30).convertToFormat(shown.format()));
    p.image.Stretch = true;
    p.image.Repaint();
    pump();
    QLabel reference;
    reference.setScaledContents(true);
    reference.setPixmap(QPixmap::fromImage(whole));
    reference.resize(40, 30);
    EXPECT_EQ(img->grab().toImage().convertToFormat(QImage::Format_RGB32),
              reference.grab().toImage().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(img->pixmap().size(), QSize(40, 30));

    // Progress bar.
    p.bar.Max = 105;
    p.bar.SetPosition(50);
    auto* pb = widget<QProgressBar>(&p.bar);
    EXPECT_EQ(pb->value(), 0);  // not repainted at each change
    pump();
    EXPECT_EQ(pb->maximum(), 105);
    EXPECT_EQ(pb->value(), 50);

    // Grid: fixed cells are not editable, an edit reaches the model.
    auto* tw = widget<QTableWidget>(&p.grid);
    pump();
    ASSERT_EQ(tw->columnCount(), 3);
    EXPECT_EQ(tw->item(0, 1)->text(), "Day");
    EXPECT_FALSE(tw->item(0, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(tw->item(1, 1)->flags() & Qt::ItemIsEditable);
    tw->item(2, 1)->setText("42");
    EXPECT_EQ(p.grid.Cell(1, 2), "42");

    // Visibility follows the model.
    p.button.Hide();
    EXPECT_TRUE(view.WidgetFor(&p.button)->isHidden());
    p.button.Show();
    EXPECT_FALSE(view.WidgetFor(&p.button)->isHidden());
}

TEST_F(ProbeTest, PagesMenusCursorAndControlLifetime) {
    std::vector<std::string> shown;
    p.p2.OnShow = [&](TObject*) { shown.push_back("p2"); };
    p.form.Show();
    pump();
    auto* tabs = widget<QTabWidget>(&p.pc);
    ASSERT_EQ(tabs->count(), 3);

    // The user's tab change goes through the model (OnShow), a code change shows.
    tabs->setCurrentIndex(1);
    EXPECT_EQ(p.pc.ActivePage(), &p.p2);
    EXPECT_EQ(shown, (std::vector<std::string>{"p2"}));
    p.pc.SetActivePage(&p.p3);
    EXPECT_EQ(tabs->currentIndex(), 2);
    // A hidden tab; a refused change puts the model's page back.
    p.p1.SetTabVisible(false);
    EXPECT_FALSE(tabs->isTabVisible(0));
    p.pc.SetEnabled(false);
    tabs->setCurrentIndex(1);
    EXPECT_EQ(p.pc.ActivePage(), &p.p3);
    EXPECT_EQ(tabs->currentIndex(), 2);
    p.pc.SetEnabled(true);

    // Menus: items, separators, check marks, run-time changes.
    QMainWindow* win = view.MainWindow();
    QMenu* file = win->menuBar()->actions()[0]->menu();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Titles(file->actions()), (QStringList{"Open", "", "Mark"}));
    EXPECT_TRUE(file->actions()[1]->isSeparator());
    int opens = 0;
    p.open.OnClick = [&](TObject*) { ++opens; };
    file->actions()[0]->trigger();
    EXPECT_EQ(opens, 1);

    TMenuItem added("Added1", "Added");
    p.file.Add(&added);
    p.mark.SetChecked(true);
    p.open.SetEnabled(false);
    // Until the rebuild, the old actions do nothing.
    file->actions()[0]->trigger();
    pump();
    EXPECT_EQ(opens, 1);
    file = win->menuBar()->actions()[0]->menu();
    EXPECT_EQ(Titles(file->actions()), (QStringList{"Open", "", "Mark", "Added"}));
    EXPECT_FALSE(file->actions()[0]->isEnabled());
    EXPECT_TRUE(file->actions()[2]->isChecked());
    // The model decides the check mark, whatever Qt toggles.
    file->actions()[2]->trigger();
    EXPECT_TRUE(file->actions()[2]->isChecked());
    p.file.Remove(&added);
    pump();
    EXPECT_EQ(win->menuBar()->actions()[0]->menu()->actions().size(), 3);

    // The hourglass is an override cursor, balanced.
    Screen().SetCursor(crHourGlass);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Screen().SetCursor(crDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A control made after the window is built gets a widget; a destroyed
    // one loses it.
    QPointer<QWidget> late;
    {
        TButton extra(&p.p3, "extra", "Late");
        extra.SetBounds(5, 5, 60, 20);
        late = view.WidgetFor(&extra);
        ASSERT_NE(late, nullptr);
        EXPECT_EQ(qobject_cast<QPushButton*>(late.data())->text(), "Late");
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(late.isNull());

    // Brought to the front; hidden with the model.
    p.form.BringToFront();
    p.form.Hide();
    EXPECT_FALSE(win->isVisible());
}

// A gone control's widget lives on until Qt's deferred delete: what the user
// does to it meanwhile reaches no handler and nothing the view has let go
// (under the sanitizers, a slot or filter still holding its binder fails).
TEST_F(ProbeTest, AGoneControlsWidgetDoesNothingUntilQtDeletesIt) {
    p.form.Show();
    pump();
    int handled = 0;
    auto count = [&](TObject*) { ++handled; };
    QPointer<QLineEdit> edit;
    QPointer<QScrollBar> scroll;
    QPointer<QCheckBox> check;
    QPointer<QComboBox> combo;
    QPointer<QLabel> label;
    {
        TEdit e(&p.p3, "goneEdit");
        TScrollBar s(&p.p3, "goneScroll");
        TCheckBox c(&p.p3, "goneCheck", "C");
        TComboBox cb(&p.p3, "goneCombo");
        TLabel l(&p.p3, "goneLabel", "L");
        e.OnChange = e.OnExit = s.OnChange = c.OnClick = cb.OnChange = l.OnClick = count;
        cb.Items = {"a", "b"};
        for (TControl* x : std::initializer_list<TControl*>{&e, &s, &c, &cb, &l}) x->SetBounds(5, 5, 60, 20);
        pump();
        edit = widget<QLineEdit>(&e);
        scroll = widget<QScrollBar>(&s);
        check = widget<QCheckBox>(&c);
        combo = widget<QComboBox>(&cb);
        label = widget<QLabel>(&l);
    }
    ASSERT_TRUE(edit && scroll && check && combo && label);
    typeInto(edit, "x");
    scroll->setValue(7);
    check->click();
    emit combo->activated(1);
    clickOn(label);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
    EXPECT_EQ(handled, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!edit && !scroll && !check && !combo && !label);
}

// The label as the filter gives it, its patterns added only when it does not
// end with them.
TEST(QtDialogs, FilterTextBecomesQtNameFilters) {
    EXPECT_EQ(QtNameFilters("mhdata files (*.DAT)|*.DAT|Desc2|*.x"),
              (QStringList{"mhdata files (*.DAT)", "Desc2 (*.x)"}));
    EXPECT_EQ(QtNameFilters("Pictures|*.PNG;*.Jpg"), (QStringList{"Pictures (*.PNG *.Jpg)"}));
    EXPECT_EQ(QtNameFilters(""), QStringList{});
}

class QtDialogsTest : public ::testing::Test, protected WithApp {};

TEST_F(QtDialogsTest, MessageBoxShowsFrenchButtonsInOrderAndReturnsTheAnswer) {
    struct Case {
        TMsgDlgType type;
        TMsgDlgButtons buttons;
        QStringList texts;
        int pick;
        int answer;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {
        {mtConfirmation, {mbYes, mbNo, mbCancel}, {"Oui", "Non", "Annuler"}, 1, mrNo, QMessageBox::Question},
        {mtError, {mbOK}, {"OK"}, 0, mrOk, QMessageBox::Critical},
        {mtInformation, {mbOK, mbCancel}, {"OK", "Annuler"}, 1, mrCancel, QMessageBox::Information},
        {mtWarning, {mbYes, mbNo}, {"Oui", "Non"}, 0, mrYes, QMessageBox::Warning},
    };
    QtDialogs dialogs;
    for (const Case& c : cases) {
        QStringList seen;
        QString text, title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            text = box->text();
            title = box->windowTitle();
            icon = box->icon();
            QList<QAbstractButton*> buttons = box->buttons();
            std::sort(buttons.begin(), buttons.end(), [&](QAbstractButton* x, QAbstractButton* y) {
                return x->mapTo(box, QPoint(0, 0)).x() < y->mapTo(box, QPoint(0, 0)).x();
            });
            for (QAbstractButton* b : buttons) seen << b->text();
            buttons[c.pick]->click();
        });
        int answer = dialogs.MessageBox("Fichier \xAB x \xBB", "Erreur", c.type, c.buttons);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(seen, c.texts);
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(text, QString::fromUtf8("Fichier \u00ab x \u00bb"));
        EXPECT_EQ(title, "Erreur");
    }
}

TEST_F(QtDialogsTest, QtLoopRunsPostedMessagesAndTimersOnQtsLoop) {
    QtLoop loop;
    Application().SetLoop(&loop);
    std::vector<std::string> order;
    loop.Post([&] { order.push_back("posted"); });
    EXPECT_TRUE(order.empty());  // queued, not run at once
    loop.ProcessMessages();
    EXPECT_EQ(order, (std::vector<std::string>{"posted"}));

    // A handler's exception is shown and the loop goes on.
    ScriptedDialogs dialogs;
    Application().SetDialogs(&dialogs);
    loop.Post([] { throw Exception("boom"); });
    loop.ProcessMessages();
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"boom"}));

    int fired = 0;
    QEventLoop wait;
    TTimer t("t", 5, [&](TObject*) {
        if (++fired == 2) {
            t.SetEnabled(false);
            wait.quit();
        }
    });
    t.SetEnabled(true);
    QTimer::singleShot(10000, &wait, &QEventLoop::quit);  // only a safety net
    wait.exec();
    EXPECT_EQ(fired, 2);
    loop.ProcessMessages();
    EXPECT_EQ(fired, 2);  // stopped with the model timer

    TDateTime now = loop.Now();
    QDateTime real = QDateTime::currentDateTime();
    uint16_t y, m, d;
    DecodeDate(now, y, m, d);
    EXPECT_EQ(QDate(y, m, d), real.date());
    Application().SetDialogs(nullptr);
    Application().SetLoop(nullptr);
}

// Every count of a busy month reads whole in the data grid: its text fits
// the text area the style gives its cell, with no "..." (four- and
// five-digit hours widen their column); three-digit months keep every
// column in the grid's width.
TEST_F(ViewTest, TheDataGridShowsEveryCountWhole) {
    TPagesDlg& d = h.StartShown();
    d.Page_control->SetActivePage(d.TabSheet1);
    const char* values[] = {"159", "610", "879", "1391", "99999", "-1", ""};
    for (int day = 1; day <= 31; ++day)
        for (int hour = 0; hour < 24; ++hour) d.StringGrid1->SetCell(day, hour + 1, "999");
    for (int i = 0; i < 7; ++i) d.StringGrid1->SetCell(3 + i, 5, values[i]);
    pump();
    auto* tw = widget<QTableWidget>(d.StringGrid1);
    ASSERT_NE(tw, nullptr);
    const QFontMetrics fm(tw->font());
    for (int col = 0; col < tw->columnCount(); ++col)
        for (int row = 0; row < tw->rowCount(); ++row) {
            QTableWidgetItem* it = tw->item(row, col);
            QStyleOptionViewItem opt;
            opt.initFrom(tw);
            opt.font = tw->font();
            opt.fontMetrics = fm;
            opt.rect = tw->visualItemRect(it);
            opt.text = it->text();
            opt.features |= QStyleOptionViewItem::HasDisplay;
            // As the style draws it: its text rect less a margin each side.
            const int margin = tw->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tw) + 1;
            const QRect text = tw->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, tw);
            EXPECT_EQ(fm.elidedText(it->text(), Qt::ElideRight, text.width() - 2 * margin), it->text())
                << it->text().toStdString() << " in column " << col;
        }
    view.MainWindow()->grab().save(QString::fromStdString(ScreenshotDir() + "/data_grid.png"));
    // Only the columns of the two wide hours grew.
    int total = 0;
    for (int col = 0; col < tw->columnCount(); ++col) total += tw->columnWidth(col);
    EXPECT_LE(total - tw->columnWidth(6) - tw->columnWidth(7), tw->width() - 2 * tw->frameWidth());
}
