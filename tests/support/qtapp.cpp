#include "tests/support/qtapp.h"

#include <QApplication>
#include <QFont>

void EnsureQtApp() {
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "station-test";
        static char* argv[] = {name, nullptr};
        auto* a = new QApplication(argc, argv);
        a->setQuitOnLastWindowClosed(false);
        QFont font("DejaVu Sans");
        font.setPointSize(8);
        QApplication::setFont(font);
        return a;
    }();
    (void)app;
}
