// Placeholder until the profile reader, the BIOS and host programs are built.
#include <stdexcept>

#include "machine/bios.h"
#include "machine/host_program.h"
#include "machine/profile.h"

namespace tarno::machine {

Profile default_profile(const std::filesystem::path& working_directory) {
    Profile profile;
    // The nullopt leaves the drive without fixed free-space answers, and image stays empty, which
    // makes this a folder drive.
    profile.drives.push_back(DriveProfile{'C', working_directory, std::nullopt});
    profile.dos.current_directory = "C:\\";
    profile.dos.environment = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS;C:\\UTIL", "PROMPT=$p$g"};
    profile.printer_file = working_directory / "lpt1.txt";
    return profile;
}

Profile load_profile(const std::filesystem::path&, const std::filesystem::path&) {
    throw ProfileError("profiles not built yet");
}

// The size of 1 << 20 fits the mask 0xFFFFF in peek and poke: the highest masked address is the
// last index.
Bios::Bios(const Profile& profile, const Drives& drives)
    : profile_(profile), drives_(drives), memory_(1 << 20) {}
std::uint8_t Bios::peek(std::uint16_t segment, std::uint16_t offset) const {
    // 0040:0017 gives 0x400 + 0x17 = 0x417. FFFF:0010 gives 0x100000, which the mask wraps round
    // to address 0.
    return memory_[(segment * 16u + offset) & 0xFFFFF];
}
void Bios::poke(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    memory_[(segment * 16u + offset) & 0xFFFFF] = value;
}
std::uint16_t Bios::program_data_segment() const { return 0x1000; }
Registers Bios::interrupt(int, Registers registers) { return registers; }
void Bios::execute(std::uint16_t, std::uint16_t) { throw std::logic_error("not built yet"); }

bool run_host_program(const std::vector<std::string>&) { return false; }

}  // namespace tarno::machine
