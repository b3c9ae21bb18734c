#include "qt/qtdialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace {

QString q(const std::string& ansi) { return QString::fromUtf8(AnsiToUtf8(ansi)); }

// Why a name is refused.
const char* const kWesternLettersOnly =
    "This name holds letters that cannot be used: the names of the station's folders and files may hold only "
    "Western European letters.";

}  // namespace

QString QtMessageText(const std::string& text) {
    // The texts break their lines with CR (or CR LF), as the platform's boxes show them.
    QString t = q(text);
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    return t;
}

QStringList QtNameFilters(const std::string& filter) {
    // Qt's own dialog matches its patterns without regard to case, as the
    // stations' other programs name their files in either case. The label is
    // shown as given; Qt takes the patterns from its last parentheses, so
    // they are added only to a label that does not end with them already.
    const QStringList parts = q(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = parts[i + 1].split(QRegularExpression("[;\\s]+"), Qt::SkipEmptyParts).join(' ');
        const QString label = parts[i].trimmed();
        out << (label.endsWith("(" + patterns + ")") ? label : label + " (" + patterns + ")");
    }
    return out;
}

int QtDialogs::MessageBox(const std::string& text, const std::string& caption, TMsgDlgType type,
                          const TMsgDlgButtons& buttons) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (type) {
    case mtWarning: icon = QMessageBox::Warning; break;
    case mtError: icon = QMessageBox::Critical; break;
    case mtInformation: icon = QMessageBox::Information; break;
    case mtConfirmation: icon = QMessageBox::Question; break;
    case mtCustom: break;
    }
    QMessageBox box(icon, q(caption), QtMessageText(text), QMessageBox::NoButton, QApplication::activeWindow());
    const TMsgDlgButtons list = buttons.empty() ? TMsgDlgButtons{mbOK} : buttons;
    std::vector<std::pair<QAbstractButton*, int>> answers;
    QAbstractButton* escape = nullptr;
    for (TMsgDlgBtn b : list) {
        int result = b == mbYes ? mrYes : b == mbNo ? mrNo : b == mbCancel ? mrCancel : mrOk;
        // One role for all keeps the buttons in the order given.
        QPushButton* pb = box.addButton(q(StockButtonText(b)), QMessageBox::ActionRole);
        answers.emplace_back(pb, result);
        if (b == mbCancel || (b == mbNo && !escape)) escape = pb;
    }
    if (!escape && list.size() == 1) escape = answers.front().first;
    if (escape) box.setEscapeButton(escape);
    box.setDefaultButton(static_cast<QPushButton*>(answers.front().first));
    box.exec();
    for (auto& [button, result] : answers)
        if (box.clickedButton() == button) return result;
    return mrCancel;
}

std::string QtDialogs::OpenFile(const TOpenDialog& dlg) {
    QFileDialog fd(QApplication::activeWindow(), q(dlg.Title), q(dlg.InitialDir));
    fd.setOption(QFileDialog::DontUseNativeDialog);
    fd.setFileMode(QFileDialog::ExistingFile);
    fd.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList filters = QtNameFilters(dlg.Filter);
    const QString preset = q(dlg.FileName);
    const bool wildcard = preset.contains('*') || preset.contains('?');
    // A preset pattern both filters the list and stands in the name box.
    if (filters.isEmpty() && wildcard) filters << preset;
    if (!filters.isEmpty()) fd.setNameFilters(filters);
    if (!preset.isEmpty()) fd.selectFile(preset);
    if (fd.exec() != QDialog::Accepted || fd.selectedFiles().isEmpty()) return "";
    // The system names files in UTF-8; the program holds its paths in its code
    // page. A name that code page cannot hold is refused, never opened under
    // a changed name; the box names it as the system does.
    const QString picked = QFileInfo(fd.selectedFiles().front()).absoluteFilePath();
    if (!Utf8FitsAnsi(picked.toStdString())) {
        QMessageBox box(QMessageBox::Information, q(StockCaption(mtInformation)),
                        picked + "\n\n" + QtMessageText(kWesternLettersOnly), QMessageBox::NoButton,
                        QApplication::activeWindow());
        box.setDefaultButton(box.addButton(q(StockButtonText(mbOK)), QMessageBox::AcceptRole));
        box.exec();
        return "";
    }
    return ProgramPath(picked.toStdString());
}
