#include "machine/command/redirection.h"

#include <cstdint>
#include <span>
#include <string>

#include "machine/command/command_support.h"
#include "machine/dos/dos_error.h"
#include "machine/dos/dos_name.h"
#include "machine/dos/dos_path.h"

namespace tarno::machine {

namespace {

// DOS devices are found by the last name, with or without a colon and whatever
// the extension or directory: "nul:", "NUL", "c:\nul.txt".
std::string device_of(std::string_view target) {
    if (!target.empty() && target.back() == ':') target.remove_suffix(1);
    return device_name(split_dos_path(target).name);
}

}  // namespace

CommandSink::CommandSink(Drives& drives, const std::optional<Redirection>& redirection,
                         CommandOutput& screen)
    : screen_(screen) {
    if (!redirection) return;
    if (redirection->target.empty()) throw DosFailure(DosError::bad_file_name);
    const std::string device = device_of(redirection->target);
    if (device == "NUL") {
        discard_ = true;
        return;
    }
    if (device == "CON") return;
    // The drives refuse the other devices' names as file names.
    file_name_ = redirection->target;
    file_ = drives.open(redirection->target,
                        redirection->append ? FileAccess::append : FileAccess::write);
}

void CommandSink::write(std::string_view bytes) {
    if (discard_ || failure_) return;
    if (!file_) {
        screen_.write(bytes);
        return;
    }
    try {
        file_->write(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    } catch (const DosFailure& failure) {
        failure_ = OutputFailure{failure.error, file_name_};
        write_line(screen_, message_of(failure.error));
    }
}

}  // namespace tarno::machine
