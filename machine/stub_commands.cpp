// Placeholder until the command interpreter is built.
#include "machine/command_interpreter.h"

namespace tarno::machine {
CommandInterpreter::CommandInterpreter(Drives& drives, const DosProfile& dos)
    : drives_(drives), dos_(dos) {}
void CommandInterpreter::run(std::string_view, CommandOutput&) {}
}  // namespace tarno::machine
