// A shell that starts and opens nothing, and records what it was asked.
#pragma once

#include <string>
#include <vector>

#include "platform/shell.h"

class RecordingShell : public Shell {
public:
    std::vector<std::string> opened;  // addresses and programs, in order
    int OpenUrl(const std::string& url) override {
        opened.push_back(url);
        return SE_OK;
    }
    int StartProgram(const std::string& program, const std::vector<std::string>&, const std::string&, int,
                     const std::string&) override {
        opened.push_back(program);
        return SE_OK;
    }
};
