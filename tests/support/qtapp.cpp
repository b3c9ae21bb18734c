/*
 * Builds the test process's single QApplication on first call, with its platform, folders and font
 * set.
 */
#include "tests/support/qtapp.h"

#include <QApplication>
#include <QFont>

#include "tests/support/harness.h"

void EnsureQtApp() {
    static QApplication* app = [] {
        // Set before the QApplication is made, which reads it; a platform already chosen wins.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // The file dialog's state and the caches stay in the test's own folder.
        for (const char* var : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
            qputenv(var, QByteArray::fromStdString(ScratchDir() + "/" + var));
        // Static because QApplication keeps references to argc and argv.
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
