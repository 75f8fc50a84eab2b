#pragma once
// tarno --init: a machine a user can start at once, made from the DOS drive
// they have. It writes the profile, and on drive C: the program directory
// C:\TARNO with a menu file of twenty slots, slot 1 ("As found") holding the
// start-up files in force as its sets, and the path catalogue that F9's scan
// writes. A C:\TARNO that holds a menu file is adopted as it is: only the
// profile is written. It never replaces a profile or a program directory;
// what it cannot finish it takes back. Text files DOS would misread (lines
// ended by LF alone, UTF-8) are named in warnings, and converted only when
// asked, the originals kept.

#include <filesystem>
#include <string>
#include <vector>

#include "app/options.h"

namespace tarno::app {

struct InitRequest {
    std::filesystem::path folder;  // as given: where machine.toml goes
    std::vector<DriveOption> drives;
    std::filesystem::path working_directory;
    std::string program = "tarno";  // how tarno was started, for the command it prints
    bool convert = false;           // --convert: CR LF and code page 437
};

struct InitOutcome {
    bool made = false;
    // Made: what was made and the command that starts it (for standard
    // output). Not made: one line that says why (for standard error).
    std::string text;
    // Not made because this signal ended the run (the status is 128 + it).
    int ending_signal = 0;
};

InitOutcome init_machine(const InitRequest& request);

}  // namespace tarno::app
