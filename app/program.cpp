// The program block.
#include <memory>

#include "app/about.h"
#include "app/pagesdlg.h"

int ProgramMain() {
    StationState state;
    // The main window is the first form created, so it is the main form.
    auto pages = std::make_unique<TPagesDlg>(state);
    Application().MainForm = pages.get();
    auto about = std::make_unique<Tabout>(pages.get());
    pages->about = about.get();
    auto form1 = std::make_unique<TForm1>();

    pages->Show();
    Application().Run();

    // Forms go in reverse order of creation; the main window's destructor
    // writes the settings files.
    form1.reset();
    pages->about = nullptr;
    about.reset();
    pages.reset();
    return 0;
}
