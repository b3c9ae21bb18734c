// Which program file a start by name uses.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/shell.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

// The current folder and PATH belong to the whole process, so both are saved, changed and put back
// at the end.
TEST(FindProgram, ProgramFolderFirstThenAbsolutePathEntriesOnly) {
    const TempFolder folder("station-find");
    const std::string& dir = folder.dir;
    for (const char* sub : {"app", "rel", "abs1", "abs2"}) fs::create_directory(dir + "/" + sub);
    auto put = [&](const std::string& rel, int mode) {
        std::ofstream(dir + "/" + rel) << "#!/bin/sh\n";
        // Sets the mode on an existing file too, so app/tool can turn from 0644 to 0755 between
        // lookups.
        chmod((dir + "/" + rel).c_str(), mode);
    };
    put("rel/tool", 0755);
    put("abs1/tool", 0644);  // not executable: passed over
    put("abs2/tool", 0755);
    const char* old = std::getenv("PATH");
    const std::string oldPath = old ? old : "";
    const std::string cwd = fs::current_path().string();
    fs::current_path(dir);
    // With dir as the current folder, "rel" would lead to the executable rel/tool; the empty entry
    // between the colons is no absolute path either.
    setenv("PATH", ("rel::" + dir + "/abs1:" + dir + "/abs2").c_str(), 1);

    EXPECT_EQ(FindProgram("tool", dir + "/app"), dir + "/abs2/tool");
    put("app/tool", 0644);
    EXPECT_EQ(FindProgram("tool", dir + "/app"), dir + "/abs2/tool");
    put("app/tool", 0755);
    EXPECT_EQ(FindProgram("tool", dir + "/app"), dir + "/app/tool");
    EXPECT_EQ(FindProgram("tool", ""), dir + "/abs2/tool");
    // A name with a slash finds nothing, though dir/rel/tool exists and is executable.
    EXPECT_EQ(FindProgram("rel/tool", dir), "");
    EXPECT_EQ(FindProgram("none", dir + "/app"), "");

    setenv("PATH", oldPath.c_str(), 1);
    fs::current_path(cwd);
}
