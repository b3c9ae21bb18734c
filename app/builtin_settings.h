// Built-in settings of the system: the web host of the bulletin network and
// the addresses of the pages the program links to. They are neutral
// placeholder hosts until a network publishes its own; the paths are those of
// the pages themselves.
#pragma once

#include <string>

struct BuiltinSettings {
    // Shown on the About box and the "Web Links" menu, drawn in the chart footer.
    std::string vesk_host_name = "www.vesk.example";

    // The bulletin network's pages, on its web host.
    std::string vesk_live_page_address = "https://www.vesk.example/index.php#live";
    std::string vesk_home_address = "https://www.vesk.example";
    std::string vesk_coordinate_page_address = "https://www.vesk.example/getlatlongOSM.html";

    // The radio-meteor observation project's pages, on its host.
    std::string project_home_address = "https://www.radio-meteor-project.example/";
    std::string hrofft_page_address = "https://www.radio-meteor-project.example/about-hro/hro2-d.html";

    // The outside programs and the author.
    std::string spectrum_lab_page_address = "https://www.spectrum-lab.example/vantor/";
    std::string manalyzer_page_address = "https://www.manalyzer.example/tarvik/";
    std::string msd_page_address = "https://www.meteor-msd.example/";
    std::string author_page_address = "https://www.huegrid-author.example/";
};

// The one table the program reads them from.
const BuiltinSettings& Builtin();
