/*
 * Checks two pieces of the Qt layer: the loop's clock gives UT whatever the local zone, and box
 * texts come out with plain line feeds.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include <ctime>

#include "qt/qtdialogs.h"
#include "qt/qtloop.h"
#include "tests/support/qtapp.h"

TEST(ClockAndBoxes, TheProgramClockIsUt) {
    EnsureQtApp();
    // A zone far from UT, so a local clock would be off by hours.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "XST-13");
    tzset();
    QtLoop loop;
    const TDateTime now = loop.Now();
    // The zone is put back before the checks; a null value means TZ was unset, which differs from
    // empty.
    if (oldTz.isNull()) qunsetenv("TZ");
    else qputenv("TZ", oldTz);
    tzset();
    const QDateTime utc = QDateTime::currentDateTimeUtc();
    const QDate d = utc.date();
    const QTime t = utc.time();
    const TDateTime expect = EncodeDate(d.year(), d.month(), d.day()) + EncodeTime(t.hour(), t.minute(), t.second(), 0);
    EXPECT_NEAR(now, expect, 5.0 / 86400);
}

TEST(ClockAndBoxes, CarriageReturnsBreakLines) {
    EXPECT_EQ(QtMessageText("a.TXT  VESK exist !\r\rOnly last day processing"),
              QString("a.TXT  VESK exist !\n\nOnly last day processing"));
    // CR LF makes one break, not two.
    EXPECT_EQ(QtMessageText("one\r\ntwo\rthree\nfour \xB0"), QString::fromUtf8("one\ntwo\nthree\nfour °"));
}
