#pragma once
// A command interpreter over two drives in a temporary folder: C: is
// <root>/c (also the current directory C:\), D: is <root>/d. Nothing else is
// in <root>, so anything that appears there escaped its drive.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "machine/command/command_interpreter.h"
#include "machine/dos/drives.h"
#include "support/headless_run.h"

namespace tarno::testing {

class CapturedScreen : public machine::CommandOutput {
public:
    void write(std::string_view bytes) override { text += bytes; }
    std::string text;
};

struct DosMachine {
    TempFolder root;
    std::filesystem::path c = make_folder("c");
    std::filesystem::path d = make_folder("d");
    machine::Drives drives{{{'C', c, std::nullopt}, {'D', d, std::nullopt}}, "C:\\"};
    machine::DosProfile dos{
        "6.22", "C:\\", {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS;C:\\UTIL", "PROMPT=$p$g"}, true};
    machine::CommandInterpreter interpreter{drives, dos};

    // Runs "/C line" and returns what reached the screen.
    std::string run(std::string_view line) {
        CapturedScreen screen;
        interpreter.run("/C " + std::string(line), screen);
        return screen.text;
    }

    std::filesystem::path make_folder(const std::string& name) const {
        std::filesystem::create_directories(root.path() / name);
        return root.path() / name;
    }
    static void write(const std::filesystem::path& file, std::string_view bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string read(const std::filesystem::path& file) { return testing::file_text(file); }
};

}  // namespace tarno::testing
