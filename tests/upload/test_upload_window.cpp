// The upload in the real window: Qt's loop and timers, settings typed into
// the widgets, "Start" clicked, and the transfer timer of a schedule.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include "qt/qtloop.h"
#include "qt/view.h"
#include "tests/support/ftpserver.h"
#include "tests/support/qtapp.h"
#include "tests/upload/station.h"

using namespace upload_test;

namespace {

// Each UTF-16 unit goes out as its own key press with key code 0, so the widget has only the
// event's text to act on. Typing adds to what the field already holds, which is why callers clear
// a field that may not be empty.
void typeInto(QWidget* w, const QString& text) {
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
    }
}

// Runs Qt's loop until the run has ended, with a safety limit.
bool waitForRun(TPagesDlg* d) {
    QEventLoop wait;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Both conditions matter: between arming the transfer timer and its firing, no upload is
        // running yet, and a check of the running flag alone would end the wait before the
        // scheduled run began.
        if (!d->S.upload.running && !d->Timer_transfer.Enabled()) wait.quit();
    });
    poll.start(20);
    // With the local loop as receiver, Qt drops this shot once the function has returned, so it
    // cannot fire into a destroyed object.
    QTimer::singleShot(60000, &wait, &QEventLoop::quit);
    wait.exec();
    return !d->S.upload.running;
}

}  // namespace

TEST(UploadWindow, StartAndAScheduleUploadFromTheRealWindow) {
    EnsureQtApp();
    TestFtpServer srv("observer", "pa ss\"word");
    START_FTP_SERVER_OR_SKIP(srv);
    QtView view;
    SetControlObserver(&view);
    // Locals are destroyed in reverse order: the station goes first, still observed, then this
    // guard detaches the view, and only then is the view itself destroyed. An early return from a
    // failed ASSERT follows the same path.
    struct Unobserve {
        ~Unobserve() { SetControlObserver(nullptr); }
    } unobserve;
    QtLoop loop;
    Station st(true, &loop);
    TPagesDlg* d = st.d;
    d->Show();
    PumpView(view);
    auto* tabs = WidgetOf<QTabWidget>(view, d->Page_control);
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(4);
    PumpView(view);

    auto* password = WidgetOf<QLineEdit>(view, d->upload_password);
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    WidgetOf<QLineEdit>(view, d->upload_server)->clear();
    typeInto(WidgetOf<QLineEdit>(view, d->upload_server), "127.0.0.1");
    WidgetOf<QLineEdit>(view, d->upload_port)->clear();
    typeInto(WidgetOf<QLineEdit>(view, d->upload_port), QString::number(srv.Port()));
    typeInto(WidgetOf<QLineEdit>(view, d->upload_account), "observer");
    // An "\u0151" has no place in the settings file: refused, nothing saved.
    typeInto(password, QString::fromUtf8("p\xC5\x91"));
    // Emptied before each save, so that the checks after it see that save's messages only.
    st.h.dialogs.messages.clear();
    WidgetOf<QPushButton>(view, d->upload_save)->click();
    PumpView(view);
    ASSERT_EQ(st.h.dialogs.messages.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // message begins with this text.
    EXPECT_EQ(st.h.dialogs.messages[0].text.rfind("The FTP password holds a character", 0), 0u);
    EXPECT_FALSE(st.h.Exists("UPLOAD.INI"));
    password->clear();
    typeInto(password, "pa ss\"word");
    st.h.dialogs.messages.clear();
    WidgetOf<QPushButton>(view, d->upload_save)->click();
    PumpView(view);
    EXPECT_EQ(st.h.dialogs.Texts(), std::vector<std::string>{"FTP server settings saved."});
    EXPECT_EQ(password->text(), "");

    const std::string vesk = st.base + "vesk.TXT", jpg = st.base + ".jpg";
    WidgetOf<QPushButton>(view, d->ftp_start)->click();
    ASSERT_TRUE(waitForRun(d));
    PumpView(view);
    EXPECT_EQ(srv.Read(vesk), Station::Bulletin());
    EXPECT_EQ(srv.Read(jpg), st.h.Read("img/" + jpg));
    EXPECT_EQ(WidgetOf<QLabel>(view, d->Label16)->text(), "Transfer done : 1");

    // "Every 10mn": the transfer timer that a live tick arms runs the next one.
    std::filesystem::remove(srv.Path(vesk));
    // With both files gone from the server, the later checks can pass only if the second run
    // uploads them again.
    std::filesystem::remove(srv.Path(jpg));
    WidgetOf<QRadioButton>(view, d->ftp_10mn)->click();
    PumpView(view);
    ASSERT_TRUE(d->ftp_10mn->Checked());
    d->Timer_transfer.SetEnabled(true);
    ASSERT_TRUE(waitForRun(d));
    PumpView(view);
    EXPECT_EQ(srv.Read(vesk), Station::Bulletin());
    EXPECT_TRUE(srv.Exists(jpg));
    EXPECT_EQ(WidgetOf<QLabel>(view, d->Label16)->text(), "Transfer done : 2");
    EXPECT_EQ(WidgetOf<QLabel>(view, d->ftp_file)->text().toStdString(),
              AnsiToUtf8("Files uploaded on vesk server : " + vesk + " and " + jpg));
    EXPECT_TRUE(WidgetOf<QPushButton>(view, d->ftp_start)->isEnabled());
}
