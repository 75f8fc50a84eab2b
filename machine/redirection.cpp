/*
 * Sends a command's output to the screen, to a file or nowhere. The constructor makes that choice
 * once from the redirection's target, and every write then follows it. A target that is refused
 * throws from the constructor, while a failure during writing is reported on the screen and ends
 * the output.
 */
#include "machine/redirection.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "machine/command_support.h"
#include "machine/dos_error.h"
#include "machine/dos_name.h"
#include "machine/file_matches.h"

namespace tarno::machine {

namespace {

enum class Device { none, nul, con, other };

// DOS devices are found by the base of the last name, with or without a colon
// and whatever the extension or directory: "nul:", "NUL", "c:\nul.txt".
Device device_of(std::string_view target) {
    if (!target.empty() && target.back() == ':') target.remove_suffix(1);
    const std::string name = split_file_argument(target).name;
    // Without a point, find gives npos and substr keeps the whole name; "nul.txt" is cut at 3 and
    // gives "NUL".
    const std::string base = upper_text(name.substr(0, name.find('.')));
    if (base == "NUL") return Device::nul;
    if (base == "CON") return Device::con;
    static constexpr std::array<std::string_view, 9> others = {
        "PRN", "AUX", "LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3", "COM4"};
    if (std::find(others.begin(), others.end(), base) != others.end()) return Device::other;
    return Device::none;
}

}  // namespace

CommandSink::CommandSink(Drives& drives, const std::optional<Redirection>& redirection,
                         CommandOutput& screen)
    : screen_(screen) {
    if (!redirection) return;
    if (redirection->target.empty()) throw DosFailure(DosError::bad_file_name);
    switch (device_of(redirection->target)) {
        case Device::nul:
            discard_ = true;
            return;
        case Device::con:
            // With file_ left empty, write passes the bytes to the screen, as without a
            // redirection.
            return;
        case Device::other:
            throw DosFailure(DosError::access_denied);
        case Device::none:
            break;
    }
    file_ = drives.open(redirection->target,
                        redirection->append ? FileAccess::append : FileAccess::write);
}

void CommandSink::write(std::string_view bytes) {
    if (discard_ || failed_) return;
    if (!file_) {
        screen_.write(bytes);
        return;
    }
    try {
        file_->write(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    } catch (const DosFailure& failure) {
        // Set before the message goes out, so later writes return early and the error is shown
        // once, not for each piece of output.
        failed_ = true;
        write_line(screen_, message_of(failure.error));
    }
}

}  // namespace tarno::machine
