// tarno: the boot-configuration manager on its virtual PC.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "app/init_machine.h"
#include "app/options.h"
#include "app/run.h"
#include "app/standard_error.h"
#include "app/switches.h"
#include "console/version.h"
#include "machine/host/standard_descriptors.h"
#include "machine/profile/profile.h"

namespace {

// TARNO_VERSION has to be a string literal, since it is joined to its neighbours at compile time.
// The title brings its own blank line because usage_line starts without one.
constexpr const char* help_title = "Tarno " TARNO_VERSION " - boot configuration manager\n\n";
// After the usage lines.
constexpr const char* help_options =
    "\n"
    "\n"
    "  --machine PATH  the machine profile (TOML); default: $TARNO_MACHINE, or the\n"
    "                  built-in machine with drive C: at the working directory\n"
    "  --init FOLDER   make a new machine: FOLDER/machine.toml, with drive C: at\n"
    "                  the folder --drive C=PATH names (the emulator's C: drive),\n"
    "                  and on it C:\\TARNO with twenty slots, slot 1 \"As found\"\n"
    "                  holding the start-up files in force, and the path\n"
    "                  catalogue; it replaces nothing, and says how to start it;\n"
    "                  a C:\\TARNO with a bootmenu.cfg is adopted: only the profile\n"
    "                  is written; files DOS would misread (LF alone, UTF-8) are\n"
    "                  named in warnings\n"
    "  --drive X=PATH  with --init: drive X: is the folder or FAT disk image PATH,\n"
    "                  written to the profile as typed (links unresolved)\n"
    "  --convert       with --init: rewrite those files with CR LF line ends in\n"
    "                  code page 437, keeping the originals (CONFIG.ORG, ...)\n"
    "  --no-color      no colours (also when NO_COLOR is not empty)\n"
    "  --ascii         line drawing and ASCII look-alikes instead of UTF-8\n"
    "  -h, --help      show this help\n"
    "  -V, --version   show the version\n"
    "  --              end of the options\n"
    "\n"
    "Switching from scripts, without the screen (SLOT: 1..20 or a slot's name,\n"
    "in any case, blanks at either end ignored):\n"
    "  --list          the named slots: number, a tab, the name; warnings of files\n"
    "                  DOS would misread go to standard error\n"
    "  --all           with --list: all twenty, and after the name whether both\n"
    "                  set files exist, are in force, are the kept pair (yes/no)\n"
    "  --json          with --list or --current: one JSON document,\n"
    "                  {\"slots\": [{\"number\", \"name\", \"sets\", \"current\", \"kept\"}]}\n"
    "  --current       the slot whose sets are the files in force (status 1: none)\n"
    "  --activate SLOT what F10 does: copy the slot's sets into place, then become\n"
    "                  the profile's [restart] command, or CMD [ARG...] when given\n"
    "                  after the SLOT; --no-restart: stop there; --check: only if\n"
    "                  the check below is clean\n"
    "  --undo          swap the files in force with those the last switch replaced\n"
    "                  (config.prv, autoexec.prv); again to take it back\n"
    "  --once SLOT     switch, run the [restart] command (or CMD [ARG...]), switch\n"
    "                  back when it and what it started in its process group have\n"
    "                  ended (a second ending signal kills them); e.g. a launcher:\n"
    "                  `tarno --machine pc.toml --once Games -- dosbox -conf g.conf`;\n"
    "                  a start-up file the command changed stays in force, with\n"
    "                  the pair of before kept for --undo (a line says so)\n"
    "  --save SLOT     make the slot's sets from the files in force, label lines\n"
    "                  first; the previous sets are kept as oldcfg.0nn, oldexec.0nn\n"
    "  --name NAME     with --save: the slot's name (needed for an unnamed slot)\n"
    "  --check SLOT    each file the slot's sets load that the drives lack, as\n"
    "                  syscfg.003:4: DEVICE=C:\\DOS\\EMM386.EXE: not found (status 1)\n"
    "  --diff A B      the two slots' sets compared, as diff -u prints them\n"
    "                  (status 1 when they differ)\n"
    "One run changes a machine at a time: the screen, --activate, --undo, --once,\n"
    "--save and --check are refused (status 1) while another tarno holds it;\n"
    "--list, --current and --diff never wait. A switch (and --save) changes its\n"
    "files as one transaction: a run killed at any moment leaves the old files\n"
    "or, once the next run has finished the switch (it says so), the new ones.\n"
    "\n"
    "Keys: the arrows of the numeric keypad pick a configuration. F1 leaves,\n"
    "F2 environment, F3 edit a slot, F4 hardware, F5 help, F6 information,\n"
    "F7 new AUTOEXEC.BAT set, F8 new CONFIG.SYS set, F9 scan for paths, F10 boot:\n"
    "rewrite c:\\config.sys and c:\\autoexec.bat from the slot and restart.\n"
    "Where the terminal keeps F1..F10 for itself, Alt+1..Alt+9 and Alt+0 act as\n"
    "F1..F10 everywhere; at the main menu, Esc then a digit (within a second) too.\n"
    "Elsewhere Esc is read at once; in a typed line it erases the line.\n"
    "\n"
    "Files, DOS text files (CR LF) in the machine's current directory:\n"
    "bootmenu.cfg (slot names), syscfg.001..020 and sysexec.001..020 (the\n"
    "CONFIG.SYS and AUTOEXEC.BAT sets), paths.cfg (the path catalogue of F9),\n"
    "config.prv and autoexec.prv (the pair the last switch replaced).\n"
    "\n"
    "Environment: TARNO_MACHINE names the profile when --machine is not given;\n"
    "NO_COLOR turns colours off; TERM and the locale choose the terminal's form.\n"
    "\n"
    "Exit status: 0 normal end (F1, F3's N), or a machine made; 1 the fatal error\n"
    "report, a drive-number error, an F10 that could not copy both set files\n"
    "(then neither start-up file changes and nothing restarts), a disk image\n"
    "another program holds locked, a machine another tarno holds, a switch that\n"
    "changed no file, or a machine --init could not make, with one\n"
    "line on standard error; 2 usage, profile or terminal error; 70 internal\n"
    "error; 128+n ended by signal n. After F10 tarno becomes the profile's\n"
    "[restart] command, whose status is then tarno's (127 when it cannot be\n"
    "started; 0 without one); so does --activate, and --once ends with the\n"
    "command's status. --check: 1 when a file is missing; --diff: 1 when the\n"
    "slots differ, 2 when a set file is missing.\n";

// Help and version go to standard output; a status that is not 0 tells when
// they could not be written (a closed pipe, a full disk).
int print_and_check(const char* text) {
    // The result is not looked at here: a failed write sets the error flag of stdout, which the
    // next line reads.
    std::fputs(text, stdout);
    // Output may sit in the buffer, so a full disk can show up as late as the flush; doing it here
    // lets the failure still change the status. ferror adds a write that failed earlier, which a
    // successful flush of the remainder would not report.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 2;
}

// Parses the command line, then takes the first path that applies: help, version, making a
// machine, an action for scripts, the screen. Help and version therefore work with a broken
// profile, but not with a wrong command line, since parsing throws first.
int run(int argc, char** argv) {
    using namespace tarno;
    app::Options options;
    try {
        // The program's own name is left out, so the parser sees arguments alone. getenv gives
        // null for a variable that is not set, which parse_options tests before it reads the first
        // character.
        options = app::parse_options(std::vector<std::string>(argv + 1, argv + argc),
                                     {std::getenv("TARNO_MACHINE"), std::getenv("NO_COLOR")});
    } catch (const app::UsageError& error) {
        // The reason comes first and the usage lines after it, both on standard error, so a script
        // reading standard output does not take them for a result.
        app::tell_on_standard_error(error.message);
        std::fprintf(stderr, "%s\n", app::usage_line);
        return 2;
    }
    // usage_line ends without a line break; the two that open help_options finish its last line
    // and leave a blank one. The joined string is a temporary that lives until print_and_check has
    // returned, so its c_str() stays valid for the call.
    if (options.help)
        return print_and_check((std::string(help_title) + app::usage_line + help_options).c_str());
    if (options.version) return print_and_check("tarno " TARNO_VERSION "\n");
    // One base directory for both init_machine and the profile loaders. current_path can throw,
    // for instance when the directory has been removed; main then reports an internal error.
    const std::filesystem::path working_directory = std::filesystem::current_path();
    // Has to come before the profile is loaded, because --init makes a profile and needs none.
    // parse_options may have filled machine_file from TARNO_MACHINE even so; this branch does not
    // look at it.
    if (options.init_folder) {
        const app::InitOutcome outcome = app::init_machine(
            {*options.init_folder, options.drives, working_directory, argv[0], options.convert});
        // Tested before `made`, so a run ended by a signal reports the signal and not a plain
        // failure. The status follows the shells' convention: SIGINT is 2, which gives 130.
        if (outcome.ending_signal != 0) return 128 + outcome.ending_signal;
        // outcome.text serves both results: the reason for a failure, sent to standard error with
        // status 1, or the message of success on standard output.
        if (!outcome.made) {
            app::tell_on_standard_error(outcome.text);
            return 1;
        }
        // The machine exists by now; a status of 2 here means that its message could not be
        // written, not that the machine was not made.
        return print_and_check(outcome.text.c_str());
    }
    // Declared outside the try block because run_switch and run_on_terminal use it further down.
    machine::Profile profile;
    try {
        // machine_file holds the typed path or the one from TARNO_MACHINE; with neither, the
        // built-in profile is used and no profile error about a missing file can confuse a first
        // run.
        profile = options.machine_file
                      ? machine::load_profile(*options.machine_file, working_directory)
                      : machine::default_profile(working_directory);
    } catch (const machine::ProfileError& error) {
        // The added words explain a path the user did not type: without them the message could be
        // about a file that appears nowhere on the command line.
        app::tell_on_standard_error(
            std::string(error.what()) +
            (options.machine_from_environment ? " (the profile named by TARNO_MACHINE)" : ""));
        return 2;
    }
    // Action::screen is what Options starts with, so a command line without an action option goes
    // on to the terminal.
    if (options.action != app::Action::screen) return app::run_switch(options, profile);
    return app::run_on_terminal(profile, {.no_colour = options.no_colour, .ascii = options.ascii});
}

}  // namespace

// No run ends in std::terminate: whatever escapes is an internal error.
int main(int argc, char** argv) {
    // Before anything is opened: a closed standard descriptor would be the
    // number the first file opened (an image) gets, and written to as output.
    if (!tarno::machine::open_closed_standard_descriptors()) return 70;
    // The last stop for exceptions. run itself handles just the UsageError of parsing and the
    // ProfileError of loading, so a failure of current_path, for example, arrives here.
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        tarno::app::tell_on_standard_error(std::string("internal error: ") + error.what());
    } catch (...) {
        // Thrown types outside std::exception, as the plain struct app::UsageError is, have no
        // what() to print, so the bare line has to do.
        tarno::app::tell_on_standard_error("internal error");
    }
    // Both handlers fall through to here, while a normal end has already returned the status of
    // run. It is the same status as for standard descriptors that could not be opened, and the
    // help text lists it as the internal error.
    return 70;
}
