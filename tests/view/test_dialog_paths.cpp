// The Qt open dialog between the program's code page and the file system's UTF-8.
#include <QApplication>
#include <QDir>
#include <QAbstractItemView>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "qt/qtdialogs.h"
#include "tests/support/qtapp.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// A temporary folder of one test, removed with it.
struct DialogFolder : TempFolder {
    DialogFolder() : TempFolder("station-dialog") {}
};

TEST(QtOpenDialog, AccentedFolderBothWays) {
    EnsureQtApp();
    const DialogFolder tmp;
    ASSERT_FALSE(tmp.dir.empty());
    const std::string base = tmp.dir;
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
}

// A name the program's code page cannot hold ("Łódź") is refused with a box
// that names it; nothing is opened under a changed name.
TEST(QtOpenDialog, ANameOutsideTheCodePageIsRefusedAndNamed) {
    EnsureQtApp();
    const DialogFolder tmp;
    ASSERT_FALSE(tmp.dir.empty());
    const std::string base = tmp.dir, folder = base + "/\xC5\x81\xC3\xB3" "d\xC5\xBA";
    fs::create_directory(folder);
    std::ofstream(folder + "/Station_122026vesk.TXT") << "x";

    TOpenDialog dlg("OpenDialog1");
    dlg.Filter = "VESK files (*.TXT)|*.TXT";
    dlg.InitialDir = base;
    QString boxText;
    QTimer::singleShot(0, [&] {
        auto* fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(fd, nullptr);
        // Into the folder, then the name typed, as a user does.
        fd->setDirectory(QString::fromStdString(folder));
        QTimer::singleShot(100, fd, [fd] {
            if (auto* edit = fd->findChild<QLineEdit*>("fileNameEdit")) edit->setText("Station_122026vesk.TXT");
            QMetaObject::invokeMethod(fd, "accept");
        });
    });
    QTimer boxes;
    int looks = 0;
    QObject::connect(&boxes, &QTimer::timeout, [&] {
        // Whatever went wrong, no dialog is left open for ever.
        if (++looks > 500)
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxText = box->text();
            box->accept();
        }
    });
    boxes.start(10);
    EXPECT_EQ(QtDialogs().OpenFile(dlg), "");
    EXPECT_TRUE(boxText.startsWith(QString::fromStdString(folder + "/Station_122026vesk.TXT"))) << boxText.toStdString();
    EXPECT_TRUE(boxText.contains("Western European letters")) << boxText.toStdString();
}

// The image dialog's pattern filters the list, in either case of the names,
// and stands in the file-name box.
TEST(QtOpenDialog, APresetPatternFiltersAndFillsTheNameBox) {
    EnsureQtApp();
    const DialogFolder tmp;
    ASSERT_FALSE(tmp.dir.empty());
    const std::string base = tmp.dir;
    for (const char* n : {"ab2612150000.png", "AB2612150010.PNG", "ab2611150000.png"}) std::ofstream(base + "/" + n) << "x";

    TOpenDialog dlg("Openpng");
    dlg.InitialDir = base;
    dlg.FileName = "*2612*.PNG";
    QString nameBox;
    QStringList listed;
    QTimer::singleShot(0, [&] {
        auto* fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(fd, nullptr);
        // The folder is read in the background: wait for it.
        auto* view = fd->findChild<QAbstractItemView*>("listView");
        for (int i = 0; i < 200 && view && view->model()->rowCount(view->rootIndex()) < 2; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
        }
        if (auto* edit = fd->findChild<QLineEdit*>("fileNameEdit")) nameBox = edit->text();
        if (view)
            for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
                listed << view->model()->index(r, 0, view->rootIndex()).data().toString();
        fd->reject();
    });
    EXPECT_EQ(QtDialogs().OpenFile(dlg), "");
    EXPECT_EQ(nameBox, "*2612*.PNG");
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"AB2612150010.PNG", "ab2612150000.png"}));
}

}  // namespace
