#include "qt/qtloop.h"

#include <QApplication>
#include <QDateTime>
#include <QThread>
#include <QTimer>

QtLoop::QtLoop() = default;
QtLoop::~QtLoop() = default;

TDateTime QtLoop::Now() {
    // The station's clock is UT: no hour of slots is skipped or repeated at a
    // daylight-saving change.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDate d = now.date();
    const QTime t = now.time();
    return EncodeDate(d.year(), d.month(), d.day()) + EncodeTime(t.hour(), t.minute(), t.second(), t.msec());
}

void QtLoop::Sleep(unsigned ms) { QThread::msleep(ms); }

void QtLoop::ProcessMessages() { QCoreApplication::processEvents(); }

void QtLoop::TimerChanged(TTimer* t) {
    auto& q = timers_[t];
    if (!q) {
        q = std::make_unique<QTimer>();
        QObject::connect(q.get(), &QTimer::timeout, [t] { t->Fire(); });
    }
    // Window timers restart their period whenever they are set.
    q->setInterval(int(std::max(1u, t->Interval())));
    if (t->Enabled()) q->start();
    else q->stop();
}

void QtLoop::TimerDestroyed(TTimer* t) { timers_.erase(t); }

void QtLoop::Post(std::function<void()> fn) {
    QMetaObject::invokeMethod(
        qApp, [fn = std::move(fn)] { Application().Dispatch(fn); }, Qt::QueuedConnection);
}

void QtLoop::Run() {
    // A start-up that already asked to end does not enter the loop.
    if (!Application().Terminated) QApplication::exec();
}

void QtLoop::Quit() { QCoreApplication::quit(); }
