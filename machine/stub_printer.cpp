// Placeholder until the printer is built.
#include "machine/printer.h"

namespace tarno::machine {
Printer::Printer(std::filesystem::path sink) : sink_(std::move(sink)) {}
void Printer::print(std::string_view) {}
}  // namespace tarno::machine
