/*
 * Turns the command line into an Options, or throws a UsageError that says what is wrong.
 * parse_options reads the arguments once from left to right, with helpers that fetch values and
 * record the single action. Rules between options wait until the loop is over, in check_companions
 * and check_init, so they hold whichever option came first. The environment's profile is filled in
 * last, where it cannot clash with --init.
 */
#include "app/options.h"

#include <algorithm>
#include <cctype>

namespace tarno::app {

namespace {

// Action::screen doubles as "none chosen yet". Giving the same option twice is refused too: after
// one --list the action is no longer screen, so the second throws.
void choose(Options& options, Action action, const std::string& argument) {
    if (options.action != Action::screen)
        throw UsageError{argument +
                         ": only one of --list, --current, --activate, --undo, --once, --save, "
                         "--check, --diff at a time"};
    options.action = action;
}

// The SLOT of --activate, --once, --save, --check and --diff.
void choose_slot(Options& options, Action action, const std::string& option, std::string slot) {
    choose(options, action, option);
    if (slot.empty()) throw UsageError{option + " needs a SLOT, and the one given is empty"};
    options.slot = std::move(slot);
}

// The value of an option given as "--name VALUE" or "--name=VALUE"; nothing when
// `argument` is another option. Moves `i` past a separate value.
std::optional<std::string> value_of(const std::string& name, const std::string& what,
                                    const std::vector<std::string>& arguments, std::size_t& i) {
    const std::string& argument = arguments[i];
    if (argument == name) {
        // The name is the last argument, so there is no value to take: a final --once gives
        // "--once needs a SLOT".
        if (i + 1 == arguments.size()) throw UsageError{name + " needs " + what};
        // Leaves `i` on the value, and the loop's own step then moves past it. The value is taken
        // as it stands, even when it begins with a dash.
        return arguments[++i];
    }
    // rfind at position 0 tests the beginning alone. "--once=Games" gives "Games"; "--once=" gives
    // an empty string rather than nothing, so that choose_slot can refuse it as empty.
    if (argument.rfind(name + "=", 0) == 0) return argument.substr(name.size() + 1);
    return std::nullopt;
}

DriveOption drive_option(const std::string& value) {
    // isalpha and toupper are defined for unsigned char values; a plain char above 127 could be
    // negative. An empty value becomes 0, which is no letter.
    const auto letter = static_cast<unsigned char>(value.empty() ? 0 : value[0]);
    // The size is tested first, so value[1] exists when it is read. "C=" has two characters and is
    // refused for its missing path; "c=x" passes and gives drive C with path "x".
    if (value.size() < 3 || value[1] != '=' || !std::isalpha(letter))
        throw UsageError{"--drive needs a letter, = and a PATH, such as C=~/dos/c (not \"" + value +
                         "\")"};
    return {static_cast<char>(std::toupper(letter)), value.substr(2)};
}

// --init and --drive go together, and make a machine rather than run one.
void check_init(const Options& options) {
    // Without --init a --drive is the one thing to refuse; after this return the code below may
    // dereference init_folder.
    if (!options.init_folder) {
        if (!options.drives.empty()) throw UsageError{"--drive goes with --init FOLDER"};
        return;
    }
    if (options.init_folder->empty())
        throw UsageError{"--init needs a FOLDER, and the one given is empty"};
    // Refuses a typed --machine and not TARNO_MACHINE, since parse_options copies the variable in
    // after this check.
    if (options.machine_file) throw UsageError{"--init makes a machine: it takes no --machine"};
    if (options.action != Action::screen)
        throw UsageError{"--init makes a machine: it switches no configuration"};
    // drive_option has made the letter upper case, so "c=/dos" counts as drive C here.
    const auto has_c = [](const DriveOption& drive) { return drive.letter == 'C'; };
    if (std::none_of(options.drives.begin(), options.drives.end(), has_c))
        throw UsageError{"--init needs --drive C=PATH: the folder the emulator uses as drive C:"};
    for (auto drive = options.drives.begin(); drive != options.drives.end(); ++drive) {
        // Compares with the drives before this one, so a drive does not meet itself: in C=a D=b
        // C=c the third finds the first.
        if (std::any_of(options.drives.begin(), drive,
                        [&](const DriveOption& other) { return other.letter == drive->letter; }))
            throw UsageError{"--drive " + std::string(1, drive->letter) + ": is given twice"};
    }
}

// --check alone is the SLOT's check; after or before --activate, the check
// that comes before the switch, and it then takes no value.
void check_option(Options& options, const std::vector<std::string>& arguments, std::size_t& i) {
    // An argument with a leading dash is not taken as the SLOT, so in "--check --activate 3" the
    // check is noted and --activate stays free to become the action. A slot name that begins with
    // a dash needs the form --check=NAME.
    const bool value_follows = i + 1 < arguments.size() && arguments[i + 1].rfind('-', 0) != 0;
    // After --activate, what follows may be the command: "--activate 3 --check dosbox" leaves
    // dosbox for the loop to pick up.
    if (options.action == Action::activate || !value_follows) {
        if (options.check_first) throw UsageError{"--check is given twice"};
        options.check_first = true;
        return;
    }
    choose_slot(options, Action::check, "--check", arguments[++i]);
}

bool takes_command(Action action) {
    return action == Action::activate || action == Action::once;
}

// What goes with what, once every argument is read.
void check_companions(Options& options) {
    if (options.no_restart && options.action != Action::activate)
        throw UsageError{"--no-restart goes with --activate"};
    if (options.no_restart && !options.command.empty())
        throw UsageError{"--no-restart runs no command: give one or the other"};
    // check_first without --activate means a --check that found no SLOT. The action picks the
    // message: alone it lacks a SLOT, while "--check 3 --check" is the option given twice.
    if (options.check_first && options.action != Action::activate) {
        if (options.action == Action::screen) throw UsageError{"--check needs a SLOT"};
        if (options.action == Action::check) throw UsageError{"--check is given twice"};
        throw UsageError{"--check goes with --activate, or takes a SLOT"};
    }
    if (options.name && options.action != Action::save) throw UsageError{"--name goes with --save"};
    if (options.all_slots && options.action != Action::list)
        throw UsageError{"--all goes with --list"};
    if (options.json && options.action != Action::list && options.action != Action::current)
        throw UsageError{"--json goes with --list or --current"};
    if (options.convert && !options.init_folder) throw UsageError{"--convert goes with --init"};
}

}  // namespace

Options parse_options(const std::vector<std::string>& arguments, const OptionVariables& variables) {
    Options options;
    // As no-color.org asks: set and not empty.
    options.no_colour = variables.no_colour != nullptr && *variables.no_colour != '\0';
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Once --activate or --once is chosen, the first argument without a dash starts the
        // command, and the rest belongs to it: in "--once 2 dosbox -conf g.conf", -conf is not
        // read as an option of tarno.
        if (argument == "--" || (argument.rfind('-', 0) != 0 && takes_command(options.action))) {
            // The one operand: the command that --activate and --once run in
            // place of the profile's; anything else after the options is refused.
            const std::size_t first = argument == "--" ? i + 1 : i;
            // A closing "--" with nothing after it is accepted with any action, and the command
            // stays empty.
            if (first < arguments.size() && !takes_command(options.action))
                throw UsageError{"unexpected argument: " + arguments[first]};
            options.command.assign(arguments.begin() + static_cast<long>(first), arguments.end());
            break;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version" || argument == "-V") {
            options.version = true;
        } else if (argument == "--no-color") {
            options.no_colour = true;
        } else if (argument == "--ascii") {
            options.ascii = true;
        } else if (argument == "--list") {
            choose(options, Action::list, argument);
        } else if (argument == "--current") {
            choose(options, Action::current, argument);
        } else if (argument == "--undo") {
            choose(options, Action::undo, argument);
        } else if (auto slot = value_of("--activate", "a SLOT", arguments, i)) {
            choose_slot(options, Action::activate, "--activate", std::move(*slot));
        } else if (auto once = value_of("--once", "a SLOT", arguments, i)) {
            choose_slot(options, Action::once, "--once", std::move(*once));
        } else if (auto save = value_of("--save", "a SLOT", arguments, i)) {
            choose_slot(options, Action::save, "--save", std::move(*save));
        } else if (argument == "--check") {
            check_option(options, arguments, i);
        } else if (argument.rfind("--check=", 0) == 0) {
            // 8 is the length of "--check=". This form makes the check the action, so next to
            // --activate it is refused as a second one.
            choose_slot(options, Action::check, "--check", argument.substr(8));
        } else if (argument == "--diff") {
            // Both values must exist before either is read: with --diff at index 0, the last index
            // has to be at least 2.
            if (i + 2 >= arguments.size()) throw UsageError{"--diff needs two SLOTs, A and B"};
            choose_slot(options, Action::diff, "--diff", arguments[i + 1]);
            if (arguments[i + 2].empty())
                throw UsageError{"--diff needs two SLOTs, and the second one given is empty"};
            options.other_slot = arguments[i + 2];
            // Skips A and B; the loop's own step takes care of --diff itself.
            i += 2;
        } else if (auto name = value_of("--name", "a NAME", arguments, i)) {
            options.name = std::move(name);
        } else if (argument == "--all") {
            options.all_slots = true;
        } else if (argument == "--json") {
            options.json = true;
        } else if (argument == "--convert") {
            options.convert = true;
        } else if (argument == "--no-restart") {
            options.no_restart = true;
        } else if (auto machine = value_of("--machine", "a PATH", arguments, i)) {
            options.machine_file = std::move(machine);
        } else if (auto init = value_of("--init", "a FOLDER", arguments, i)) {
            options.init_folder = std::move(init);
        } else if (auto drive = value_of("--drive", "C=PATH", arguments, i)) {
            options.drives.push_back(drive_option(*drive));
        } else {
            throw UsageError{"unknown argument: " + argument};
        }
    }
    check_companions(options);
    if (options.machine_file && options.machine_file->empty())
        throw UsageError{"--machine needs a PATH, and the one given is empty"};
    check_init(options);
    // The variable fills a gap and does not override a typed --machine; empty counts as not set.
    // The flag lets an error about the profile name the variable as its source.
    if (!options.machine_file && variables.machine != nullptr && *variables.machine != '\0') {
        options.machine_file = variables.machine;
        options.machine_from_environment = true;
    }
    return options;
}

}  // namespace tarno::app
