#include "machine/machine.h"

#include <utility>

namespace tarno::machine {

Machine::Machine(Profile profile, Display& display, Keyboard& keyboard, HostCalls& host)
    : Machine(profile, Drives(profile.drives, profile.dos.current_directory, host), display,
              keyboard, host) {}

Machine::Machine(Profile profile, Drives drives, Display& display, Keyboard& keyboard,
                 HostCalls& host)
    : profile_(std::move(profile)),
      display_(display),
      keyboard_(keyboard),
      drives_(std::move(drives)),
      interpreter_(drives_, profile_.dos),
      bios_(profile_, drives_),
      printer_(profile_.bios.parallel_ports > 0
                   ? std::optional<std::filesystem::path>(profile_.printer_file)
                   : std::nullopt,
               host) {
    // Copies killed before they ended (the start-up files are copied into the
    // drives' roots) leave their temporary files there.
    drives_.remove_left_over_copies();
}

}  // namespace tarno::machine
