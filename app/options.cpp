#include "app/options.h"

namespace tarno::app {

namespace {

void choose(Options& options, Action action, const std::string& argument) {
    if (options.action != Action::screen)
        throw UsageError{argument +
                         ": only one of --list, --current, --activate, --undo, --once at a time"};
    options.action = action;
}

// The SLOT of --activate and --once, as the next argument or after "=".
void choose_slot(Options& options, Action action, const std::vector<std::string>& arguments,
                 std::size_t& i, std::string_view option) {
    const std::string& argument = arguments[i];
    choose(options, action, std::string(option));
    if (argument.size() > option.size()) {
        options.slot = argument.substr(option.size() + 1);
    } else {
        if (i + 1 == arguments.size()) throw UsageError{std::string(option) + " needs a SLOT"};
        options.slot = arguments[++i];
    }
    if (options.slot.empty())
        throw UsageError{std::string(option) + " needs a SLOT, and the one given is empty"};
}

bool is_option(const std::string& argument, std::string_view option) {
    return argument == option || (argument.size() > option.size() && argument.starts_with(option) &&
                                  argument[option.size()] == '=');
}

}  // namespace

Options parse_options(const std::vector<std::string>& arguments, const OptionVariables& variables) {
    Options options;
    options.no_colour = variables.no_colour != nullptr;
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
        } else if (is_option(argument, "--activate")) {
            choose_slot(options, Action::activate, arguments, i, "--activate");
        } else if (is_option(argument, "--once")) {
            choose_slot(options, Action::once, arguments, i, "--once");
        } else if (argument == "--no-restart") {
            options.no_restart = true;
        } else if (argument == "--machine") {
            if (i + 1 == arguments.size()) throw UsageError{"--machine needs a PATH"};
            options.machine_file = arguments[++i];
        } else if (argument.rfind("--machine=", 0) == 0) {
            options.machine_file = argument.substr(10);
        } else {
            throw UsageError{"unknown argument: " + argument};
        }
    }
    if (options.no_restart && options.action != Action::activate)
        throw UsageError{"--no-restart goes with --activate"};
    if (options.machine_file && options.machine_file->empty())
        throw UsageError{"--machine needs a PATH, and the one given is empty"};
    if (!options.machine_file && variables.machine != nullptr && *variables.machine != '\0') {
        options.machine_file = variables.machine;
        options.machine_from_environment = true;
    }
    return options;
}

}  // namespace tarno::app
