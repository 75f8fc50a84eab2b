#pragma once
// The built-in DOS command interpreter: takes a /C command tail and runs COPY,
// DEL, REN, SET and TREE with redirection. Nothing is handed to a host shell.

#include <string_view>

#include "machine/dos/drives.h"
#include "machine/profile.h"

namespace tarno::machine {

// Where a command's standard output goes when it is not redirected.
class CommandOutput {
public:
    virtual ~CommandOutput() = default;
    virtual void write(std::string_view bytes) = 0;
};

class CommandInterpreter {
public:
    CommandInterpreter(Drives& drives, const DosProfile& dos);
    // Runs "/C line" (a tail without /C is taken as the line itself). A
    // command's own failure is reported on its output, never thrown; so is a
    // redirection file that cannot be created, on the screen.
    void run(std::string_view command_tail, CommandOutput& screen);

private:
    Drives& drives_;
    const DosProfile& dos_;
};

}  // namespace tarno::machine
