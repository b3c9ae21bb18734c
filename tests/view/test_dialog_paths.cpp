// The Qt open dialog between the program's code page and the file system's UTF-8.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "qt/qtdialogs.h"
#include "tests/support/qtapp.h"

namespace fs = std::filesystem;

namespace {

TEST(QtOpenDialog, AccentedFolderBothWays) {
    EnsureQtApp();
    char tmpl[] = "/tmp/station-dialog-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string base = tmpl;
    const std::string utf8 = base + "/M\xC3\xA9t\xC3\xA9o", ansi = base + "/M\xE9t\xE9o";
    fs::create_directory(utf8);
    std::ofstream(utf8 + "/Station_122026vesk.TXT") << "x";

    TOpenDialog dlg("OpenDialog1");
    dlg.Filter = "VESK files (*.TXT)|*.TXT";
    dlg.InitialDir = ansi;
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(fd, nullptr);
        shown = fd->directory().absolutePath();
        fd->selectFile("Station_122026vesk.TXT");
        QMetaObject::invokeMethod(fd, "accept");  // the Open button
    });
    const std::string picked = QtDialogs().OpenFile(dlg);

    EXPECT_EQ(shown.toStdString(), utf8);
    EXPECT_EQ(picked, ansi + "/Station_122026vesk.TXT");
    std::error_code ec;
    fs::remove_all(base, ec);
}

}  // namespace
