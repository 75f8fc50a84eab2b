#pragma once
// What a line of a set file asks of the disk, for --check: the file a
// CONFIG.SYS line loads, the program an AUTOEXEC.BAT line runs, the search
// path it sets, the directory or drive it changes to. Names come back as
// written; resolving them is the checker's.

#include <string>
#include <string_view>
#include <vector>

namespace tarno::app {

struct LineNeed {
    enum class Kind {
        nothing,      // an internal command, a comment, a label, a setting
        file,         // a file by its path: DEVICE=, INSTALL=, SHELL= ...
        program,      // a command's program: .COM, .EXE or .BAT, maybe on PATH
        search_path,  // PATH or SET PATH=: `directories` in order
        directory,    // CD: `name` is the directory
        drive,        // D: alone: `name` is "D:"
    };
    Kind kind = Kind::nothing;
    std::string name;
    std::vector<std::string> directories;  // search_path; "%PATH%" stands for the path before

    bool operator==(const LineNeed&) const = default;
};

// DEVICE=, DEVICEHIGH= (with /L:, /S and SIZE= before the file), INSTALL=,
// INSTALLHIGH= and SHELL=, in any case, with blanks or "?" around the "=".
LineNeed config_line_need(std::string_view line);

// A command line of a batch file, after an "@": LH and LOADHIGH (with their
// options) and CALL are followed to the program they start; the internal
// commands of COMMAND.COM need nothing, nor do labels, IF, FOR and names made
// of variables.
LineNeed autoexec_line_need(std::string_view line);

}  // namespace tarno::app
