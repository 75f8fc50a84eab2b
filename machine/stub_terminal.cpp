// Placeholder until the terminal is built.
#include "machine/run_end.h"
#include "machine/terminal.h"

namespace tarno::machine {
Terminal::Terminal() {}
Terminal::~Terminal() {}
void Terminal::show(const ScreenImage&) {}
void Terminal::bell() {}
std::optional<KeyPress> Terminal::take_key() { return std::nullopt; }
// Throws instead of blocking, since take_key has no key to give; 15 is SIGTERM on Linux.
KeyPress Terminal::wait_key() { throw HostSignal(15); }
void Terminal::pause(std::chrono::milliseconds) {}
void Terminal::restore() {}
}  // namespace tarno::machine
