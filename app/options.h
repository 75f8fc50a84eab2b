#pragma once
// The host command line of tarno.

#include <optional>
#include <string>
#include <vector>

namespace tarno::app {

// What a run does: the screen, or one of the switches for scripts.
enum class Action { screen, list, current, activate, undo, once, save, check, diff };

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
    // --activate, --once, --save, --check SLOT: a number or a name; with
    // --diff, the first of the two.
    std::string slot;
    std::string other_slot;                  // --diff A B: B
    std::optional<std::string> name;         // --name NAME, with --save
    bool no_restart = false;                 // --no-restart, with --activate
    bool check_first = false;                // --check with --activate
    bool all_slots = false;                  // --all, with --list
    bool json = false;                       // --json, with --list and --current
    std::vector<std::string> command;        // CMD [ARG...] after --activate or --once SLOT
    std::optional<std::string> init_folder;  // --init FOLDER: make a machine there
    std::vector<DriveOption> drives;         // --drive X=PATH, with --init; C: among them
    bool convert = false;                    // --convert, with --init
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
    "       tarno [--machine PATH] --list [--all] [--json] | --current [--json]\n"
    "             | --activate SLOT [--check] [--no-restart] [[--] CMD [ARG...]]\n"
    "             | --undo | --once SLOT [[--] CMD [ARG...]]\n"
    "             | --save SLOT [--name NAME] | --check SLOT | --diff A B\n"
    "       tarno --init FOLDER --drive C=PATH [--drive X=PATH ...] [--convert]";

}  // namespace tarno::app
