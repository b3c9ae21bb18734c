// The About box and the empty second form of the program block.
#pragma once

#include "platform/controls.h"

class TPagesDlg;

// One shell "Open" of a web address in the default browser; a browser that
// cannot be started is not reported.
void OpenWebPage(const std::string& address);

// Created hidden once by the program block and kept to the end: "About" shows
// this one box, never a second.
class Tabout : public TForm {
public:
    explicit Tabout(TPagesDlg* owner);
    TPagesDlg* Owner;
    TLabel* Label1 = nullptr;  // product name, opens the author's page
    TLabel* Label3 = nullptr;
    TLabel* Label4 = nullptr;  // network host, opens its live page

    void Label1Click(TObject* sender);
    void Label4Click(TObject* sender);

private:
    std::vector<std::unique_ptr<TControl>> owned_;
};

// Never shown or used.
class TForm1 : public TForm {
public:
    TForm1() : TForm("Form1", "Form1") {}
};
