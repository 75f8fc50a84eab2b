// The host command line.

#include "app/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tarno::app {
namespace {

// An explicit --machine wins over the variable: with a.toml as argument and env.toml in the
// variable, machine_file is a.toml. The variable alone is enough when no --machine is given. The
// attached form --machine=b.toml and the separate form must give the same kind of result.
TEST(Options, AcceptedForms) {
    const struct {
        std::vector<std::string> arguments;
        // nullptr stands for a variable that is not set and "" for one set to nothing; both must
        // leave machine_file without a value.
        const char* variable;
        bool help, version;
        // The argument after --machine is taken as its PATH before it is looked at as a switch.
        // For --machine --help the file is therefore "--help", and help has to stay false.
        std::optional<std::string> machine;
    } cases[] = {
        {{}, nullptr, false, false, std::nullopt},
        {{}, "", false, false, std::nullopt},
        {{}, "env.toml", false, false, "env.toml"},
        {{"--machine", "a.toml"}, "env.toml", false, false, "a.toml"},
        {{"--machine=b.toml"}, nullptr, false, false, "b.toml"},
        {{"-h"}, nullptr, true, false, std::nullopt},
        {{"--help"}, nullptr, true, false, std::nullopt},
        {{"-V"}, nullptr, false, true, std::nullopt},
        {{"--version"}, nullptr, false, true, std::nullopt},
        {{"--machine", "c.toml", "--"}, nullptr, false, false, "c.toml"},
        {{"--machine", "--help"},
         nullptr,
         false,
         false,
         "--help"},  // a PATH may look like an option
    };
    for (const auto& c : cases) {
        // Just the first variable, the machine path, is filled from the table; the one for
        // NO_COLOR keeps its default.
        const Options options = parse_options(c.arguments, {c.variable});
        EXPECT_EQ(options.help, c.help);
        EXPECT_EQ(options.version, c.version);
        // Both sides are optionals, so a missing file differs from an empty path: std::nullopt
        // does not match a machine_file holding "".
        EXPECT_EQ(options.machine_file, c.machine);
    }
}

// NO_COLOR counts when it is set and not empty; TARNO_MACHINE only with a
// path, and then the file is known to come from it.
TEST(Options, TerminalFormsAndWhereTheProfileCameFrom) {
    const struct {
        std::vector<std::string> arguments;
        // The first value is the machine path and the second is NO_COLOR, so {nullptr, "1"} sets
        // the colour variable alone. An empty NO_COLOR does not undo --no-color either: the two
        // sources add up.
        OptionVariables variables;
        // from_environment is true just for the row where env.toml is used. With --machine a.toml
        // beside it the variable loses, and the flag must be false although the variable is set.
        bool no_colour, ascii, from_environment;
    } cases[] = {
        {{}, {}, false, false, false},
        {{"--no-color"}, {}, true, false, false},
        {{}, {nullptr, ""}, false, false, false},
        {{"--no-color"}, {nullptr, ""}, true, false, false},
        {{}, {nullptr, "1"}, true, false, false},
        {{"--ascii"}, {}, false, true, false},
        {{"--ascii", "--no-color"}, {}, true, true, false},
        {{}, {"env.toml"}, false, false, true},
        {{"--machine", "a.toml"}, {"env.toml"}, false, false, false},
        {{}, {""}, false, false, false},
    };
    for (const auto& c : cases) {
        const Options options = parse_options(c.arguments, c.variables);
        EXPECT_EQ(options.no_colour, c.no_colour);
        EXPECT_EQ(options.ascii, c.ascii);
        EXPECT_EQ(options.machine_from_environment, c.from_environment);
    }
}

// Without arguments the action is Action::screen. A SLOT may look like a switch: in --activate
// --list the second word becomes the slot, and the action stays activate instead of turning into
// list.
TEST(Options, SwitchesFromScripts) {
    const struct {
        std::vector<std::string> arguments;
        Action action;
        // The slot stays text here, whether number or name, because parsing knows no slot names;
        // chosen_slot looks it up in the program state. The attached form ends at the first =, so
        // --once=a=b gives "a=b".
        std::string slot;
        bool no_restart;
    } cases[] = {
        {{}, Action::screen, "", false},
        {{"--list"}, Action::list, "", false},
        {{"--current", "--machine", "m.toml"}, Action::current, "", false},
        {{"--undo"}, Action::undo, "", false},
        {{"--activate", "7"}, Action::activate, "7", false},
        {{"--activate=Games", "--no-restart"}, Action::activate, "Games", true},
        {{"--no-restart", "--activate", "--list"}, Action::activate, "--list", true},  // a name
        {{"--once", "Games and more"}, Action::once, "Games and more", false},
        {{"--once=a=b"}, Action::once, "a=b", false},
    };
    for (const auto& c : cases) {
        const Options options = parse_options(c.arguments, {});
        EXPECT_EQ(options.action, c.action);
        EXPECT_EQ(options.slot, c.slot);
        EXPECT_EQ(options.no_restart, c.no_restart);
    }
}

// The second round of switches: what each takes, and the command after the
// SLOT of --activate and --once, which keeps its own options.
TEST(Options, SavesChecksDiffsAndCommands) {
    using Command = std::vector<std::string>;
    const struct {
        std::vector<std::string> arguments;
        Action action;
        // other_slot is the B of --diff: for --diff 1 Games, slot is "1" and other_slot "Games".
        // It is empty for the other actions.
        std::string slot, other_slot;
        // An empty optional means that no --name was given; {} and std::nullopt in the rows say
        // the same. The name may come before the --save it belongs to.
        std::optional<std::string> name;
        // --check has two meanings. With a SLOT of its own it is the action, and check_first stays
        // false. Beside --activate, before or after it, it sets check_first and the action remains
        // activate. To tell them apart, --check does not take a following --activate as its SLOT;
        // a slot that begins with a dash is given attached, as in --check=-x.
        bool check_first, all, json;
        // The command starts at the first plain word after the SLOT, or after a --, which is
        // dropped. From there on nothing is parsed: dosbox --help leaves --help to dosbox, and the
        // -- at the end of qemu -hda -- is kept. A -- with nothing behind it gives an empty
        // command.
        Command command;
    } cases[] = {
        {{"--save", "3"}, Action::save, "3", "", std::nullopt, false, false, false, {}},
        {{"--name=Work", "--save=4"}, Action::save, "4", "", "Work", false, false, false, {}},
        {{"--check", "Games"}, Action::check, "Games", "", std::nullopt, false, false, false, {}},
        {{"--check=-x"}, Action::check, "-x", "", std::nullopt, false, false, false, {}},
        {{"--activate", "2", "--check"}, Action::activate, "2", "", {}, true, false, false, {}},
        {{"--check", "--activate", "2"}, Action::activate, "2", "", {}, true, false, false, {}},
        {{"--diff", "1", "Games"}, Action::diff, "1", "Games", {}, false, false, false, {}},
        {{"--list", "--all", "--json"}, Action::list, "", "", {}, false, true, true, {}},
        {{"--json", "--current"}, Action::current, "", "", {}, false, false, true, {}},
        {{"--once", "Games", "--", "dosbox", "-conf", "g.conf"},
         Action::once,
         "Games",
         "",
         {},
         false,
         false,
         false,
         Command{"dosbox", "-conf", "g.conf"}},
        {{"--once", "Games", "dosbox", "--help"},
         Action::once,
         "Games",
         "",
         {},
         false,
         false,
         false,
         Command{"dosbox", "--help"}},
        {{"--activate", "1", "--check", "qemu", "-hda", "--"},
         Action::activate,
         "1",
         "",
         {},
         true,
         false,
         false,
         Command{"qemu", "-hda", "--"}},
        {{"--once", "1", "--"}, Action::once, "1", "", {}, false, false, false, {}},
    };
    for (const auto& c : cases) {
        const Options options = parse_options(c.arguments, {});
        EXPECT_EQ(options.action, c.action);
        EXPECT_EQ(options.slot, c.slot);
        EXPECT_EQ(options.other_slot, c.other_slot);
        EXPECT_EQ(options.name, c.name);
        EXPECT_EQ(options.check_first, c.check_first);
        EXPECT_EQ(options.all_slots, c.all);
        EXPECT_EQ(options.json, c.json);
        EXPECT_EQ(options.command, c.command);
    }
}

// Each row has to be refused with exactly this text, so a reworded message must be changed here
// too. When two actions meet, the message names the later one: --once 2 --activate 1 complains
// about --activate. An argument that no rule takes is "unknown" before a -- and "unexpected" after
// it.
TEST(Options, RefusedForms) {
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--machine"}, "--machine needs a PATH"},
        {{"--machine="}, "--machine needs a PATH, and the one given is empty"},
        {{"--machine", ""}, "--machine needs a PATH, and the one given is empty"},
        {{"--verbose"}, "unknown argument: --verbose"},
        {{"--", "file"}, "unexpected argument: file"},
        {{"--activate"}, "--activate needs a SLOT"},
        {{"--once"}, "--once needs a SLOT"},
        {{"--activate", ""}, "--activate needs a SLOT, and the one given is empty"},
        {{"--once="}, "--once needs a SLOT, and the one given is empty"},
        {{"--list", "--undo"},
         "--undo: only one of --list, --current, --activate, --undo, --once, --save, --check, "
         "--diff at a time"},
        {{"--once", "2", "--activate", "1"},
         "--activate: only one of --list, --current, --activate, --undo, --once, --save, "
         "--check, --diff at a time"},
        {{"--no-restart"}, "--no-restart goes with --activate"},
        {{"--once", "Games", "--no-restart"}, "--no-restart goes with --activate"},
        {{"--activated"}, "unknown argument: --activated"},
        {{"--init"}, "--init needs a FOLDER"},
        {{"--init", "m"}, "--init needs --drive C=PATH: the folder the emulator uses as drive C:"},
        {{"--init", "m", "--drive", "D=d"},
         "--init needs --drive C=PATH: the folder the emulator uses as drive C:"},
        {{"--init=", "--drive", "C=c"}, "--init needs a FOLDER, and the one given is empty"},
        {{"--drive", "C=c"}, "--drive goes with --init FOLDER"},
        {{"--init", "m", "--drive"}, "--drive needs C=PATH"},
        {{"--init", "m", "--drive", "c"},
         "--drive needs a letter, = and a PATH, such as C=~/dos/c (not \"c\")"},
        {{"--init", "m", "--drive", "C="},
         "--drive needs a letter, = and a PATH, such as C=~/dos/c (not \"C=\")"},
        {{"--init", "m", "--drive", "1=c"},
         "--drive needs a letter, = and a PATH, such as C=~/dos/c (not \"1=c\")"},
        {{"--init", "m", "--drive", "C=c", "--drive=c=d"}, "--drive C: is given twice"},
        {{"--init", "m", "--drive", "C=c", "--machine", "a.toml"},
         "--init makes a machine: it takes no --machine"},
        {{"--init", "m", "--drive", "C=c", "--list"},
         "--init makes a machine: it switches no configuration"},
        {{"--list", "echo"}, "unknown argument: echo"},
        {{"--list", "--", "echo"}, "unexpected argument: echo"},
        {{"--activate", "2", "--no-restart", "echo"},
         "--no-restart runs no command: give one or the other"},
        {{"--save"}, "--save needs a SLOT"},
        {{"--name", "X"}, "--name goes with --save"},
        {{"--activate", "2", "--name", "X"}, "--name goes with --save"},
        {{"--check"}, "--check needs a SLOT"},
        {{"--check", "2", "--check"}, "--check is given twice"},
        {{"--list", "--check"}, "--check goes with --activate, or takes a SLOT"},
        {{"--check", "2", "--list"},
         "--list: only one of --list, --current, --activate, --undo, --once, --save, --check, "
         "--diff at a time"},
        {{"--diff", "1"}, "--diff needs two SLOTs, A and B"},
        {{"--diff", "1", ""}, "--diff needs two SLOTs, and the second one given is empty"},
        {{"--all"}, "--all goes with --list"},
        {{"--current", "--all"}, "--all goes with --list"},
        {{"--json"}, "--json goes with --list or --current"},
        {{"--activate", "1", "--json"}, "--json goes with --list or --current"},
        {{"--convert"}, "--convert goes with --init"},
    };
    for (const auto& c : cases) {
        try {
            parse_options(c.arguments, {});
            // Reached only when parse_options returns without throwing. The failure is recorded
            // and the loop goes on, so one accepted row does not hide the others; the expected
            // message tells which row it was.
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const UsageError& error) {
            // Only a UsageError is caught. An exception of another type leaves the loop, and the
            // rows after it are not tried.
            EXPECT_EQ(error.message, c.message);
        }
    }
}

// --init FOLDER with its drives, in either form; letters in capitals.
TEST(Options, InitWithItsDrives) {
    // The machine variable is set on purpose in this call: --init refuses an explicit --machine,
    // but a path that merely stands in the environment must not make it fail.
    const Options options = parse_options(
        {"--init", "dos", "--drive", "c=dos/c", "--drive=E=/srv/e", "--drive", "D==odd"},
        {"env.toml"});
    EXPECT_EQ(options.init_folder, "dos");
    // ASSERT instead of EXPECT, because the lines below index the vector and would read past its
    // end if a drive were missing.
    ASSERT_EQ(options.drives.size(), 3u);
    EXPECT_EQ(options.drives[0].letter, 'C');
    EXPECT_EQ(options.drives[0].path, "dos/c");
    // In --drive=E=/srv/e the first = ends the switch and the second ends the letter. Drives keep
    // the order of the command line, so this one is second.
    EXPECT_EQ(options.drives[1].letter, 'E');
    EXPECT_EQ(options.drives[1].path, "/srv/e");
    // Only the first = after the letter separates, so D==odd leaves "=odd" as the path.
    EXPECT_EQ(options.drives[2].path, "=odd");
    EXPECT_EQ(parse_options({"--init=m", "--drive=C=c"}, {}).init_folder, "m");
}

}  // namespace
}  // namespace tarno::app
