#include "app/options.h"

#include <algorithm>
#include <cctype>

namespace tarno::app {

namespace {

void choose(Options& options, Action action, const std::string& argument) {
    if (options.action != Action::screen)
        throw UsageError{argument +
                         ": only one of --list, --current, --activate, --undo, --once at a time"};
    options.action = action;
}

// The SLOT of --activate and --once.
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
        if (i + 1 == arguments.size()) throw UsageError{name + " needs " + what};
        return arguments[++i];
    }
    if (argument.rfind(name + "=", 0) == 0) return argument.substr(name.size() + 1);
    return std::nullopt;
}

DriveOption drive_option(const std::string& value) {
    const auto letter = static_cast<unsigned char>(value.empty() ? 0 : value[0]);
    if (value.size() < 3 || value[1] != '=' || !std::isalpha(letter))
        throw UsageError{"--drive needs a letter, = and a PATH, such as C=~/dos/c (not \"" + value +
                         "\")"};
    return {static_cast<char>(std::toupper(letter)), value.substr(2)};
}

// --init and --drive go together, and make a machine rather than run one.
void check_init(const Options& options) {
    if (!options.init_folder) {
        if (!options.drives.empty()) throw UsageError{"--drive goes with --init FOLDER"};
        return;
    }
    if (options.init_folder->empty())
        throw UsageError{"--init needs a FOLDER, and the one given is empty"};
    if (options.machine_file) throw UsageError{"--init makes a machine: it takes no --machine"};
    if (options.action != Action::screen)
        throw UsageError{"--init makes a machine: it switches no configuration"};
    const auto has_c = [](const DriveOption& drive) { return drive.letter == 'C'; };
    if (std::none_of(options.drives.begin(), options.drives.end(), has_c))
        throw UsageError{"--init needs --drive C=PATH: the folder the emulator uses as drive C:"};
    for (auto drive = options.drives.begin(); drive != options.drives.end(); ++drive) {
        if (std::any_of(options.drives.begin(), drive,
                        [&](const DriveOption& other) { return other.letter == drive->letter; }))
            throw UsageError{"--drive " + std::string(1, drive->letter) + ": is given twice"};
    }
}

}  // namespace

Options parse_options(const std::vector<std::string>& arguments, const OptionVariables& variables) {
    Options options;
    // As no-color.org asks: set and not empty.
    options.no_colour = variables.no_colour != nullptr && *variables.no_colour != '\0';
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            // Tarno takes no operands: anything after the options is refused.
            if (i + 1 < arguments.size())
                throw UsageError{"unexpected argument: " + arguments[i + 1]};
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
    if (options.no_restart && options.action != Action::activate)
        throw UsageError{"--no-restart goes with --activate"};
    if (options.machine_file && options.machine_file->empty())
        throw UsageError{"--machine needs a PATH, and the one given is empty"};
    check_init(options);
    if (!options.machine_file && variables.machine != nullptr && *variables.machine != '\0') {
        options.machine_file = variables.machine;
        options.machine_from_environment = true;
    }
    return options;
}

}  // namespace tarno::app
