// tarno: the boot-configuration manager on its virtual PC.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/run.h"
#include "app/switches.h"
#include "machine/profile.h"

namespace {

constexpr const char* help_text =
    "Tarno 4.1 - boot configuration manager\n"
    "\n"
    "usage: tarno [--machine PATH] [--no-color] [--ascii] [--help] [--version] [--]\n"
    "       tarno [--machine PATH] --list | --current | --activate SLOT [--no-restart]\n"
    "             | --undo | --once SLOT\n"
    "\n"
    "  --machine PATH  the machine profile (TOML); default: $TARNO_MACHINE, or the\n"
    "                  built-in machine with drive C: at the working directory\n"
    "  --no-color      no colours (also when NO_COLOR is set)\n"
    "  --ascii         line drawing and ASCII look-alikes instead of UTF-8\n"
    "  -h, --help      show this help\n"
    "  -V, --version   show the version\n"
    "  --              end of the options\n"
    "\n"
    "Switching from scripts, without the screen (SLOT: 1..20 or a slot's name,\n"
    "in any case):\n"
    "  --list          the named slots: number, a tab, the name\n"
    "  --current       the slot whose sets are the files in force (status 1: none)\n"
    "  --activate SLOT what F10 does: copy the slot's sets into place, then become\n"
    "                  the profile's [restart] command; --no-restart: stop there\n"
    "  --undo          swap the files in force with those the last switch replaced\n"
    "                  (config.prv, autoexec.prv); again to take it back\n"
    "  --once SLOT     switch, run the [restart] command, switch back when it ends;\n"
    "                  e.g. a launcher: with command = [\"dosbox\", \"-conf\", \"c.conf\"]\n"
    "                  in the profile, `tarno --machine pc.toml --once Games`\n"
    "\n"
    "Keys: the arrows of the numeric keypad pick a configuration. F1 leaves,\n"
    "F2 environment, F3 edit a slot, F4 hardware, F5 help, F6 information,\n"
    "F7 new AUTOEXEC.BAT set, F8 new CONFIG.SYS set, F9 scan for paths, F10 boot:\n"
    "rewrite c:\\config.sys and c:\\autoexec.bat from the slot and restart.\n"
    "Where the terminal keeps F1..F10 for itself, Alt+1..Alt+9, Alt+0 or Esc then\n"
    "a digit (within a second) act as F1..F10.\n"
    "\n"
    "Files, DOS text files (CR LF) in the machine's current directory:\n"
    "bootmenu.cfg (slot names), syscfg.001..020 and sysexec.001..020 (the\n"
    "CONFIG.SYS and AUTOEXEC.BAT sets), paths.cfg (the path catalogue of F9),\n"
    "config.prv and autoexec.prv (the pair the last switch replaced).\n"
    "\n"
    "Environment: TARNO_MACHINE names the profile when --machine is not given;\n"
    "NO_COLOR turns colours off; TERM and the locale choose the terminal's form.\n"
    "\n"
    "Exit status: 0 normal end (F1, F3's N); 1 the fatal error report or a\n"
    "drive-number error, with one line on standard error; 2 usage, profile or\n"
    "terminal error; 70 internal error; 128+n ended by signal n. After F10 tarno\n"
    "becomes the profile's [restart] command, whose status is then tarno's (127\n"
    "when it cannot be started; 0 without one); so does --activate, and --once\n"
    "ends with the command's status.\n";

// Help and version go to standard output; a status that is not 0 tells when
// they could not be written (a closed pipe, a full disk).
int print_and_check(const char* text) {
    std::fputs(text, stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 2;
}

int run(int argc, char** argv) {
    using namespace tarno;
    app::Options options;
    try {
        options = app::parse_options(std::vector<std::string>(argv + 1, argv + argc),
                                     {std::getenv("TARNO_MACHINE"), std::getenv("NO_COLOR")});
    } catch (const app::UsageError& error) {
        std::fprintf(stderr, "tarno: %s\n%s\n", error.message.c_str(), app::usage_line);
        return 2;
    }
    if (options.help) return print_and_check(help_text);
    if (options.version) return print_and_check("tarno 4.1\n");
    const std::filesystem::path working_directory = std::filesystem::current_path();
    machine::Profile profile;
    try {
        profile = options.machine_file
                      ? machine::load_profile(*options.machine_file, working_directory)
                      : machine::default_profile(working_directory);
    } catch (const machine::ProfileError& error) {
        std::fprintf(
            stderr, "tarno: %s%s\n", error.what(),
            options.machine_from_environment ? " (the profile named by TARNO_MACHINE)" : "");
        return 2;
    }
    if (options.action != app::Action::screen) return app::run_switch(options, profile);
    return app::run_on_terminal(profile, {.no_colour = options.no_colour, .ascii = options.ascii});
}

}  // namespace

// No run ends in std::terminate: whatever escapes is an internal error.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tarno: internal error: %s\n", error.what());
    } catch (...) {
        std::fputs("tarno: internal error\n", stderr);
    }
    return 70;
}
