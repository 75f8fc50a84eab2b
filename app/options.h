#pragma once
// The host command line of tarno.

#include <optional>
#include <string>
#include <vector>

namespace tarno::app {

// What a run does: the screen, or one of the switches for scripts.
enum class Action { screen, list, current, activate, undo, once };

// --drive X=PATH: a drive of the machine --init makes.
struct DriveOption {
    char letter = 'C';  // upper case
    std::string path;   // as given, relative to the working directory
};

struct Options {
    bool help = false;
    bool version = false;
    bool no_colour = false;                   // --no-color, or NO_COLOR set and not empty
    bool ascii = false;                       // --ascii: line drawing and ASCII, never UTF-8
    std::optional<std::string> machine_file;  // --machine PATH, else TARNO_MACHINE
    bool machine_from_environment = false;    // the file was named by TARNO_MACHINE
    Action action = Action::screen;
    std::string slot;                        // --activate SLOT, --once SLOT: a number or a name
    bool no_restart = false;                 // --no-restart, with --activate
    std::optional<std::string> init_folder;  // --init FOLDER: make a machine there
    std::vector<DriveOption> drives;         // --drive X=PATH, with --init; C: among them
};

// The environment variables that stand in for options; null when not set.
struct OptionVariables {
    const char* machine = nullptr;    // TARNO_MACHINE
    const char* no_colour = nullptr;  // NO_COLOR
};

struct UsageError {
    std::string message;
};

// Throws UsageError for anything it does not know.
Options parse_options(const std::vector<std::string>& arguments, const OptionVariables& variables);

inline constexpr const char* usage_line =
    "usage: tarno [--machine PATH] [--no-color] [--ascii] [--help] [--version] [--]\n"
    "       tarno [--machine PATH] --list | --current | --activate SLOT [--no-restart]\n"
    "             | --undo | --once SLOT\n"
    "       tarno --init FOLDER --drive C=PATH [--drive X=PATH ...]";

}  // namespace tarno::app
