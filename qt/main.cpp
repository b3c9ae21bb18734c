// The station program: the controls model shown through Qt.
#include <QApplication>
#include <QFont>
#include <cstdio>
#include <cstdlib>

#include "app/pagesdlg.h"
#include "qt/qtdialogs.h"
#include "qt/qtloop.h"
#include "qt/view.h"

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
        std::fputs("No display: set DISPLAY (or run under xvfb-run) to open the station window.\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    // The model decides when the program ends (the main form's Close).
    app.setQuitOnLastWindowClosed(false);
    // 8-point sans serif stands in for the platform's dialog font.
    QFont font("DejaVu Sans");
    font.setPointSize(8);
    QApplication::setFont(font);

    QtLoop loop;
    QtDialogs dialogs;
    QtView view;
    Application().SetLoop(&loop);
    Application().SetDialogs(&dialogs);
    SetControlObserver(&view);
    int rc = ProgramMain();
    SetControlObserver(nullptr);
    Application().SetDialogs(nullptr);
    Application().SetLoop(nullptr);
    return rc;
}
