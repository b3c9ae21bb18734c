// Message boxes and the open-file dialog as Qt dialogs. Model texts are
// Windows-1252 bytes; Qt gets them as UTF-8.
#pragma once

#include <QStringList>

#include "platform/application.h"

class QtDialogs : public DialogBackend {
public:
    int MessageBox(const std::string& text, const std::string& caption, TMsgDlgType type,
                   const TMsgDlgButtons& buttons) override;
    std::string OpenFile(const TOpenDialog& dlg) override;
};

// "Desc|*.A;*.B|Desc2|*.x" as Qt name filters, each pattern in its written,
// lower and upper case (files on Linux rarely match the Windows case).
QStringList QtNameFilters(const std::string& filter);

// A message text for Qt: its CR and CR LF line breaks as line breaks.
QString QtMessageText(const std::string& text);
