#pragma once
// Where one command's standard output goes: the screen, nowhere (NUL), or a file
// named by a > or >> redirection.

#include <memory>
#include <optional>

#include "machine/command/command_interpreter.h"
#include "machine/command/command_line.h"
#include "machine/dos/dos_file.h"
#include "machine/dos/drives.h"

namespace tarno::machine {

class CommandSink : public CommandOutput {
public:
    // Creates (>) or opens for appending (>>) the redirection's file. Throws
    // DosFailure when it cannot; DOS device names other than NUL and CON are
    // refused rather than made into host files.
    CommandSink(Drives& drives, const std::optional<Redirection>& redirection,
                CommandOutput& screen);

    // A file that cannot take the output says so on the screen, once; the rest
    // of the output is dropped.
    void write(std::string_view bytes) override;
    // Why the redirection's file could not take the whole output, if it could not.
    std::optional<OutputFailure> failure() const { return failure_; }

private:
    CommandOutput& screen_;
    bool discard_ = false;
    std::unique_ptr<DosFile> file_;
    std::string file_name_;
    std::optional<OutputFailure> failure_;
};

}  // namespace tarno::machine
