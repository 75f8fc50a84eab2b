#pragma once
// The bytes for the terminal, written so that a terminal that stops reading
// cannot keep the program from ending: a write waits for the terminal only
// until a signal asks the run to end, and from then on it takes what the
// terminal takes at once and drops the rest.

#include <string_view>

#include "machine/terminal/terminal_signals.h"

namespace tarno::machine {

class TerminalOutput {
public:
    explicit TerminalOutput(TerminalSignals& signals);

    // Writes the bytes to the terminal, past interruptions; a terminal that is
    // gone takes nothing, and there is no one to tell.
    void write(std::string_view bytes) const;

private:
    TerminalSignals& signals_;
    // The signals' own non-blocking handle on the terminal; where there is
    // none, standard output is written, waiting as long as it takes.
    int terminal_;
};

}  // namespace tarno::machine
