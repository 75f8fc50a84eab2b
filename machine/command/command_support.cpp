/*
 * Turns failures and bad arguments into the interpreter's messages. The checks write their
 * complaint through the context to the command's output and return false, so a command can chain
 * them with || and leave before touching a drive. Errors thrown later by the drives get their
 * wording here too.
 */
#include "machine/command/command_support.h"

#include <algorithm>

#include "machine/dos/dos_name.h"

namespace tarno::machine {

void write_line(CommandOutput& output, std::string_view message) {
    output.write(std::string(message) + "\r\n");
}

void CommandContext::say(std::string_view message) const {
    write_line(output, message);
}

// Several errors share one wording, so the text can't be mapped back to its cause. The views refer
// to string literals and stay valid.
std::string_view message_of(DosError error) {
    switch (error) {
        case DosError::file_not_found:
        case DosError::bad_file_name:
            return "File not found";
        case DosError::path_not_found:
            return "Path not found";
        case DosError::too_many_files:
            return "Too many files open";
        case DosError::access_denied:
        case DosError::directory_full:
        case DosError::permission_denied:
            return "Access denied";
        case DosError::disk_full:
            return "Insufficient disk space";
        case DosError::write_protected:
            return "Write protect error";
        case DosError::not_ready:
            return "Drive not ready";
        case DosError::io_error:
        case DosError::damaged:
        case DosError::device_timeout:
        case DosError::device_fault:
        case DosError::out_of_paper:
            return "General failure";
    }
    return "General failure";
}

bool check_parameters(const CommandLine& line, std::size_t least, std::size_t most,
                      const CommandContext& context) {
    if (line.parameters.size() < least) {
        context.say("Required parameter missing");
        return false;
    }
    if (line.parameters.size() > most) {
        // Index most is the first surplus parameter: with most = 1, "A: B:" names "B:".
        context.say("Too many parameters - " + line.parameters[most]);
        return false;
    }
    return true;
}

bool check_switches(const CommandLine& line, std::initializer_list<std::string_view> allowed,
                    const CommandContext& context) {
    for (const std::string& given : line.switches) {
        // Only the given switch is upper-cased, so allowed must hold capitals; an empty list
        // refuses every switch.
        if (std::find(allowed.begin(), allowed.end(), upper_dos_name(given)) == allowed.end()) {
            context.say("Invalid switch - " + given);
            return false;
        }
    }
    return true;
}

bool check_drive(std::string_view argument, const CommandContext& context) {
    // An argument without a colon in second place passes, the empty one included; the size test
    // guards the index.
    if (argument.size() >= 2 && argument[1] == ':' && !context.drives.has_drive(argument[0])) {
        context.say("Invalid drive specification");
        return false;
    }
    return true;
}

}  // namespace tarno::machine
