// Placeholders until the devices are built.
#include <stdexcept>

#include "machine/run_end.h"

#include "machine/bios.h"
#include "machine/command_interpreter.h"
#include "machine/dos_error.h"
#include "machine/drives.h"
#include "machine/printer.h"
#include "machine/profile.h"

namespace tarno::machine {


// Fields not set here keep the defaults of their types: DOS version 6.22, 640 KB of memory, and no
// EMS because the optional stays empty.
Profile default_profile(const std::filesystem::path& working_directory) {
    Profile profile;
    profile.drives.push_back(DriveProfile{'C', working_directory, std::nullopt});
    profile.dos.current_directory = "C:\\";
    profile.dos.environment = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS;C:\\UTIL", "PROMPT=$p$g"};
    profile.printer_file = working_directory / "lpt1.txt";
    return profile;
}

Profile load_profile(const std::filesystem::path&, const std::filesystem::path&) {
    // ProfileError derives from std::runtime_error, so a handler for either type catches this,
    // whatever path was given.
    throw ProfileError("profiles not built yet");
}


Printer::Printer(std::filesystem::path sink) : sink_(std::move(sink)) {}
void Printer::print(std::string_view) {}

CommandInterpreter::CommandInterpreter(Drives& drives, const DosProfile& dos)
    : drives_(drives), dos_(dos) {}
void CommandInterpreter::run(std::string_view, CommandOutput&) {}

Bios::Bios(const Profile& profile, const Drives& drives)
    : profile_(profile), drives_(drives), memory_(1 << 20) {}
std::uint8_t Bios::peek(std::uint16_t segment, std::uint16_t offset) const {
    // The 16u keeps the sum unsigned. The largest pair, FFFF:FFFF, gives 0x10FFEF and wraps to
    // 0xFFEF, so no pair leaves the 1 << 20 range.
    return memory_[(segment * 16u + offset) & 0xFFFFF];
}
void Bios::poke(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    // Uses the same sum as peek, so pairs that overlap share a byte: a value poked at 1000:0010 is
    // read back at 1001:0000, both 0x10010.
    memory_[(segment * 16u + offset) & 0xFFFFF] = value;
}
std::uint16_t Bios::program_data_segment() const { return 0x1000; }
Registers Bios::interrupt(int, Registers registers) { return registers; }
void Bios::execute(std::uint16_t, std::uint16_t) { throw std::logic_error("not built yet"); }

}  // namespace tarno::machine

#include "machine/host_program.h"
#include "machine/terminal.h"
namespace tarno::machine {
bool run_host_program(const std::vector<std::string>&) { return false; }
Terminal::Terminal() {}
Terminal::~Terminal() {}
void Terminal::show(const ScreenImage&) {}
void Terminal::bell() {}
std::optional<KeyPress> Terminal::take_key() { return std::nullopt; }
// HostSignal is not a standard exception, so a handler for std::exception on the way does not stop
// it.
KeyPress Terminal::wait_key() { throw HostSignal(15); }
void Terminal::pause(std::chrono::milliseconds) {}
void Terminal::restore() {}
}  // namespace tarno::machine
