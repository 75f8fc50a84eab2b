/*
 * Asks DOS for a drive's free space and prints its capacity, bytes in use and bytes available on
 * one line. show_drive_capacity checks the number, makes the call and hands the returned registers
 * to drive_capacity, which computes from them alone and touches no console. Either drive error
 * goes through end_with_drive_error, which does not come back.
 */
#include "info/drive_capacity_report.h"

#include <string>
#include <string_view>

#include "info/interrupts.h"
#include "info/report_colours.h"

namespace tarno::info {

namespace {

constexpr std::uint16_t invalid_drive = 0xFFFF;

constexpr std::string_view range_message = "ERROR: Invalid Drive Number (RANGE: 0 thru 8)";
constexpr std::string_view unknown_drive_message = "ERROR: Invalid Drive Specification";
constexpr std::string_view default_drive_line = "** Default drive number used **";

constexpr std::string_view capacity_format = "Capacity = ###,###,###";
constexpr std::string_view in_use_format = "  In Use  = ###,###,###";
constexpr std::string_view available_format = "  Available = ###,###,###";

// The two drive-number errors end the whole run; the message stays on the
// screen.
[[noreturn]] void end_with_drive_error(console::Console& console, std::string_view message) {
    console.print_text("", true);
    console.print_text(message, true);
    console.print_text("", true);
    console.end_program_with_failure(message);
}

}  // namespace

DriveCapacity drive_capacity(const console::RegisterBlock& answer) {
    // The 64-bit first factor keeps every later product 64-bit: 512 bytes times 8 sectors is 4096
    // bytes a cluster, and 50000 clusters make 204800000 bytes.
    const std::uint64_t cluster_size = std::uint64_t{answer.cx} * answer.ax;
    DriveCapacity drive;
    drive.capacity = cluster_size * answer.dx;
    drive.available = cluster_size * answer.bx;
    drive.in_use = drive.capacity - drive.available;
    return drive;
}

void show_drive_capacity(console::Console& console, std::int16_t drive_number) {
    // Checked before the cast below, which would turn -1 into FFFFh.
    if (drive_number < first_drive_number || drive_number > last_drive_number)
        end_with_drive_error(console, range_message);
    console::RegisterBlock registers;
    registers.ax = dos_free_space_call;
    registers.dx = static_cast<std::uint16_t>(drive_number);
    registers = console.call_interrupt(dos_interrupt, registers);
    // Has to come before drive_capacity, because the same register holds the sectors per cluster
    // when the call succeeds.
    if (registers.ax == invalid_drive) end_with_drive_error(console, unknown_drive_message);
    const DriveCapacity drive = drive_capacity(registers);

    if (drive_number == 0) {
        console.print_text(default_drive_line, true);
    } else {
        // 64 is one below the code of 'A', so 1 gives A and 3 gives C; 0 has no letter and takes
        // the other branch.
        const char letter = static_cast<char>(drive_number + 64);
        print_value(console, std::string("Drive ") + letter + ": ", false);
    }
    console.print_formatted(capacity_format, static_cast<std::int64_t>(drive.capacity), false);
    console.print_formatted(in_use_format, static_cast<std::int64_t>(drive.in_use), false);
    console.print_formatted(available_format, static_cast<std::int64_t>(drive.available), true);
}

}  // namespace tarno::info
