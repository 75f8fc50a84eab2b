/*
 * Prints the hardware screen in two columns and then, by the user's answer, the drive and expanded
 * memory lines. show_hardware reads the BIOS data area figures once and passes them to the section
 * functions, which print from top to bottom, each starting where the one before left the cursor.
 * The keyboard section ends with the drive question, so the key has to be read straight after it;
 * that key sets how many capacity lines follow.
 */
#include "info/hardware_report.h"

#include <cctype>
#include <string_view>

#include "console/bios_data_area.h"
#include "console/dos_colours.h"
#include "console/formats.h"
#include "info/drive_capacity_report.h"
#include "info/expanded_memory_report.h"
#include "info/interrupts.h"
#include "info/report_colours.h"
#include "shell/key_pause.h"

namespace tarno::info {

namespace {

namespace area = console::bios_data_area;

constexpr int left_column = 4;
constexpr int right_column = 48;
constexpr int question_column = 40;
constexpr int first_reported_drive = 3;  // C:

void end_line(console::Console& console) {
    console.print_text("", true);
}

std::uint16_t call_for_ax(console::Console& console, int interrupt, std::uint16_t ax) {
    console::RegisterBlock registers;
    registers.ax = ax;
    return console.call_interrupt(interrupt, registers).ax;
}

// Lays out its row as the next three functions do: a left entry, a tab to right_column, a right
// entry that ends the line, then end_line for a blank row.
void show_memory_and_floppies(console::Console& console, const HardwareFigures& figures) {
    console.tab_to(left_column);
    console.print_text("System memory.............", false);
    use_value_colours(console);
    console.print_formatted("#####k ram", figures.memory_kb, false);
    use_label_colours(console);
    console.tab_to(right_column);
    console.print_text("Floppy disk drives........", false);
    print_value(console, figures.floppy_drives, true);
    end_line(console);
}

void show_hard_disks_and_printers(console::Console& console, const HardwareFigures& figures) {
    if (figures.hard_disks > 0) {
        console.tab_to(left_column);
        console.print_text("Hard disk drives..........", false);
        print_value(console, figures.hard_disks, false);
    } else {
        console.print_text("no hard disk", false);
    }
    console.tab_to(right_column);
    if (figures.parallel_ports > 0) {
        console.print_text("Parallel printer ports....", false);
        print_value(console, figures.parallel_ports, true);
    } else {
        print_value(console, "no printer ports", true);
    }
    end_line(console);
}

void show_serial_and_game_ports(console::Console& console, const HardwareFigures& figures) {
    if (figures.serial_ports > 0) {
        console.tab_to(left_column);
        console.print_text("RS-232C serial ports......", false);
        print_value(console, figures.serial_ports, false);
    } else {
        console.print_text("no serial port", false);
    }
    console.tab_to(right_column);
    if (figures.game_ports > 0) {
        console.print_text("Game or joy stick ports...", false);
        print_value(console, figures.game_ports, true);
    } else {
        console.print_text("no game port", true);
    }
    end_line(console);
}

void show_video_and_dos(console::Console& console, const HardwareFigures& figures) {
    console.tab_to(left_column);
    console.print_text("Video type................", false);
    print_value(console, figures.monochrome ? " monochrome" : " color graphics", false);
    const std::uint16_t version = call_for_ax(console, dos_interrupt, dos_version_call);
    console.tab_to(right_column);
    console.print_text("MS-DOS Version:   ", false);
    print_value(console, dos_version_text(version), true);
    end_line(console);
}

void show_keyboard_and_question(console::Console& console) {
    // Both values are shift states: AX from the call and the BIOS's own flag byte. If AX comes
    // back unchanged as 1200h, it cannot equal a single byte, and the keyboard counts as standard;
    // a match needs AH to be 0. The byte is peeked right after the call, since a shift key pressed
    // in between would make the two differ.
    const std::uint16_t answer =
        call_for_ax(console, keyboard_interrupt, extended_shift_status_call);
    const std::uint8_t shift_flags = console.peek_byte(area::segment, area::shift_flags);
    if (answer != shift_flags) {
        console.tab_to(left_column);
        console.print_text("You have a ", false);
        print_value(console, "Standard", false);
    } else {
        console.print_text("You have an ", false);
        print_value(console, "Enhanced", false);
    }
    console.print_text(" Keyboard", false);
    console.tab_to(question_column);
    console.print_text("How many logical drives do you have ", false);
    // Blinking is added to the foreground colour for the question mark alone; the label colours
    // return before the line ends.
    console.set_colours(console::colour::bright_white + console::colour::blinking,
                        console::colour::blue);
    console.print_text("?", false);
    use_label_colours(console);
    end_line(console);
    end_line(console);
}

}  // namespace

HardwareFigures read_hardware_figures(console::Console& console) {
    const auto byte_at = [&](std::uint16_t offset) -> int {
        return console.peek_byte(area::segment, offset);
    };
    const int equipment = byte_at(area::equipment);
    const int ports = byte_at(area::equipment_ports);
    HardwareFigures figures;
    // The word is stored low byte first: 80h and 02h give 128 + 512 = 640.
    figures.memory_kb = byte_at(area::memory_size_kb) + 256 * byte_at(area::memory_size_kb + 1);
    // Bits 6 and 7 hold the number of drives less one, so 41h gives 1 + 1 = 2.
    figures.floppy_drives = (equipment & 0xC0) / 64 + 1;
    figures.monochrome = (equipment & 0x30) == 0x30;
    figures.hard_disks = byte_at(area::hard_disks);
    // The three counts share one byte: 44h gives 1 parallel port from the top two bits, 2 serial
    // ports from bits 1 to 3 and no game port from bit 4.
    figures.parallel_ports = (ports & 0xC0) / 64;
    figures.serial_ports = (ports & 0x0E) / 2;
    figures.game_ports = (ports & 0x10) / 16;
    return figures;
}

std::string dos_version_text(std::uint16_t ax) {
    // DOS returns the major version in AL and the minor in AH, so 1606h gives 6 and 22.
    return console::number_text(ax & 0x00FF) + "." + console::number_text((ax & 0xFF00) / 256);
}

int last_drive_asked(const std::string& key) {
    // The length test keeps an empty key from being indexed and turns longer key strings into 0.
    // Adding 2 makes the digit a count of drives from C: 1 ends at drive 3 and 6 at drive 8, the
    // last number show_drive_capacity accepts. 0 ends at 2, below first_reported_drive, so the
    // loop in show_hardware prints nothing.
    const int value =
        key.size() == 1 && std::isdigit(static_cast<unsigned char>(key[0])) ? key[0] - '0' : 0;
    return value + 2;
}

void show_hardware(console::Console& console) {
    const HardwareFigures figures = read_hardware_figures(console);
    // Comes before clear_screen so that the screen is cleared in these colours;
    // show_drive_capacity and show_expanded_memory also expect them in force.
    use_label_colours(console);
    console.clear_screen();
    end_line(console);
    show_memory_and_floppies(console, figures);
    show_hard_disks_and_printers(console, figures);
    show_serial_and_game_ports(console, figures);
    show_video_and_dos(console, figures);
    show_keyboard_and_question(console);

    const int last_drive = last_drive_asked(console.wait_for_key());
    for (int drive = first_reported_drive; drive <= last_drive; ++drive)
        show_drive_capacity(console, static_cast<std::int16_t>(drive));
    // Adds a blank row. The cursor is already at a line start, after the last capacity line or the
    // question, so show_expanded_memory gets the fresh row it needs.
    end_line(console);
    show_expanded_memory(console);
    shell::key_pause(console);
}

}  // namespace tarno::info
