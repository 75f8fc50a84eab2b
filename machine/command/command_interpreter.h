#pragma once
// The built-in DOS command interpreter: takes a /C command tail and runs COPY,
// DEL, REN, SET and TREE with redirection. Nothing is handed to a host shell.

#include <optional>
#include <string>
#include <string_view>

#include "machine/command/command_line.h"
#include "machine/dos/dos_error.h"
#include "machine/dos/drives.h"
#include "machine/profile/profile.h"

namespace tarno::machine {

// Where a command's standard output goes when it is not redirected.
class CommandOutput {
public:
    virtual ~CommandOutput() = default;
    virtual void write(std::string_view bytes) = 0;
};

// A redirection's file that could not take the whole output.
struct OutputFailure {
    DosError error;
    std::string file;  // as the command line names it
};

class CommandInterpreter {
public:
    CommandInterpreter(Drives& drives, const DosProfile& dos);
    // Runs "/C line" (a tail without /C is taken as the line itself). A
    // command's own failure is reported on its output, never thrown; so is a
    // redirection file that cannot be created, on the screen. Returns why the
    // output could not all be written to the redirection's file, if it could
    // not: what is in the file is then not the command's whole output.
    std::optional<OutputFailure> run(std::string_view command_tail, CommandOutput& screen);

private:
    void run_built_in(const CommandLine& line, CommandOutput& output);
    Drives& drives_;
    const DosProfile& dos_;
};

}  // namespace tarno::machine
