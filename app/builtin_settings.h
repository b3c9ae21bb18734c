// Built-in settings of the system: the web host of the bulletin network and
// the addresses of the pages the program links to. They are neutral
// placeholder hosts until a network publishes its own.
#pragma once

#include <string>

struct BuiltinSettings {
    std::string vesk_host_name = "www.vesk-network.example";
};

// The one table the program reads them from.
const BuiltinSettings& Builtin();
