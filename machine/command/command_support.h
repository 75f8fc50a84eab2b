#pragma once
// What the built-in commands share: their context, their messages, and the
// checks of parameters, switches and drives that come before any work.

#include <initializer_list>
#include <string>
#include <string_view>

#include "machine/command/command_interpreter.h"
#include "machine/command/command_line.h"
#include "machine/dos/dos_error.h"
#include "machine/dos/drives.h"
#include "machine/profile/profile.h"

namespace tarno::machine {

struct CommandContext {
    Drives& drives;
    const DosProfile& dos;
    CommandOutput& output;
    // A message and its line end.
    void say(std::string_view message) const;
};

void write_line(CommandOutput& output, std::string_view message);

// The interpreter's message for a failed file operation.
std::string_view message_of(DosError error);

// Each check says what is wrong and returns false.
bool check_parameters(const CommandLine& line, std::size_t least, std::size_t most,
                      const CommandContext& context);
bool check_switches(const CommandLine& line, std::initializer_list<std::string_view> allowed,
                    const CommandContext& context);
// A drive letter in the argument must name a mapped drive.
bool check_drive(std::string_view argument, const CommandContext& context);

}  // namespace tarno::machine
