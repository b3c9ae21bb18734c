// The About box and the empty second form of the program block.
#pragma once

#include "platform/controls.h"

class TPagesDlg;

class Tabout : public TForm {
public:
    explicit Tabout(TPagesDlg* owner);
    TPagesDlg* Owner;
    TLabel* Label1 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label4 = nullptr;

private:
    std::vector<std::unique_ptr<TControl>> owned_;
};

// Never shown or used.
class TForm1 : public TForm {
public:
    TForm1() : TForm("Form1", "Form1") {}
};
