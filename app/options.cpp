#include "app/options.h"

namespace tarno::app {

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
        } else if (argument == "--machine") {
            if (i + 1 == arguments.size()) throw UsageError{"--machine needs a PATH"};
            options.machine_file = arguments[++i];
        } else if (argument.rfind("--machine=", 0) == 0) {
            options.machine_file = argument.substr(10);
        } else {
            throw UsageError{"unknown argument: " + argument};
        }
    }
    if (options.machine_file && options.machine_file->empty())
        throw UsageError{"--machine needs a PATH, and the one given is empty"};
    if (!options.machine_file && variables.machine != nullptr && *variables.machine != '\0') {
        options.machine_file = variables.machine;
        options.machine_from_environment = true;
    }
    return options;
}

}  // namespace tarno::app
