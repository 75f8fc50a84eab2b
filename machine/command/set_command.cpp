/*
 * Lists the profile's environment when SET has no arguments. With arguments it stores nothing: it
 * only looks for a parameter with an equals sign and reports a syntax error if there is none.
 */
#include <algorithm>

#include "machine/command/dos_commands.h"

namespace tarno::machine {

void set_command(const CommandLine& line, const CommandContext& context) {
    if (line.parameters.empty() && line.switches.empty()) {
        for (const std::string& variable : context.dos.environment) context.say(variable);
        return;
    }
    const bool assigns =
        std::any_of(line.parameters.begin(), line.parameters.end(),
                    [](const std::string& p) { return p.find('=') != std::string::npos; });
    if (!assigns) context.say("Syntax error");
}

}  // namespace tarno::machine
