// Qt helpers of the view tests.
#pragma once

#include <QAction>
#include <QCoreApplication>
#include <QList>
#include <QStringList>
#include <gtest/gtest.h>

#include "qt/view.h"

// One QApplication per test process, made on first use (test discovery needs none).
void EnsureQtApp();

// Lets the view catch up with the model: pending events, then its coalesced repaints.
inline void PumpView(QtView& view) {
    QCoreApplication::processEvents();
    view.Flush();
    QCoreApplication::processEvents();
}

// The widget that shows c, as W; a failed expectation when there is none.
template <class W>
W* WidgetOf(QtView& view, TControl* c) {
    auto* w = qobject_cast<W*>(view.WidgetFor(c));
    EXPECT_NE(w, nullptr) << c->Name();
    return w;
}

// The texts of a menu's actions, in order.
inline QStringList Titles(const QList<QAction*>& actions) {
    QStringList t;
    for (QAction* a : actions) t << a->text();
    return t;
}
