/*
 * Finds out whether an expanded memory manager is present and, if so, questions it through its
 * interrupt and prints the answers. show_expanded_memory looks for the driver first, then runs the
 * status, version, page count and raw page size steps in screen order. A failed status, page count
 * or page size call prints an error code, and the steps after it still run. The version step hands
 * on its result, which decides whether the raw page size is asked for or taken as fixed.
 */
#include "info/expanded_memory_report.h"

#include <cctype>

#include "console/formats.h"
#include "info/interrupts.h"
#include "info/report_colours.h"

namespace tarno::info {

namespace {

constexpr std::string_view driver_name = "EMMXXXX0";
constexpr std::uint16_t driver_name_offset = 0x0A;
constexpr double first_version_with_hardware_configuration = 4.0;
constexpr int value_column = 38;

// The five words the manager fills with its hardware configuration, in the
// program's own data, clear of the restart code's buffer.
constexpr std::uint16_t configuration_buffer_offset = 0x0200;

// The manager returns its status in AH, where 0 means success: 8400h gives 84h, 0012h gives 0.
std::uint8_t status_byte(std::uint16_t ax) {
    return static_cast<std::uint8_t>(ax >> 8);
}

console::RegisterBlock call_manager(console::Console& console, std::uint16_t ax) {
    console::RegisterBlock registers;
    registers.ax = ax;
    return console.call_interrupt(ems_interrupt, registers);
}

// DOS answers the vector call with the handler's address in ES:BX. A character device driver has
// its eight-character name at offset 0Ah of its segment, so comparing those bytes tells the
// manager from another owner of the vector; BX is not needed.
bool driver_loaded(console::Console& console) {
    console::RegisterBlock registers;
    registers.ax = dos_ems_vector_call;
    const auto segment =
        static_cast<std::uint16_t>(console.call_interrupt(dos_interrupt, registers).es);
    for (std::size_t i = 0; i < driver_name.size(); ++i) {
        const auto offset = static_cast<std::uint16_t>(driver_name_offset + i);
        if (console.peek_byte(segment, offset) != static_cast<std::uint8_t>(driver_name[i]))
            return false;
    }
    return true;
}

// The whole of AX is printed as a signed number, so 8400h appears as -31744.
void print_error_code(console::Console& console, std::uint16_t ax) {
    console.print_text("Error Code: ", false);
    console.print_number(static_cast<std::int16_t>(ax), true);
}

void show_status(console::Console& console) {
    const std::uint16_t ax = call_manager(console, ems_status_call).ax;
    console.tab_to(value_column);
    if (status_byte(ax) == 0) {
        console.print_text("Extended Memory Driver Status: ", false);
        print_value(console, "FUNCTIONAL", true);
    } else {
        console.print_text("Extended Memory Driver Status: NON-FUNCTIONAL", true);
        print_error_code(console, ax);
    }
}

double show_version(console::Console& console) {
    const std::string version = ems_version_text(call_manager(console, ems_version_call).ax);
    console.print_text("LIM Version ", false);
    print_value(console, version, false);
    console.print_text(" Driver Installed", false);
    return version_value(version);
}

void show_page_counts(console::Console& console) {
    const console::RegisterBlock answer = call_manager(console, ems_page_counts_call);
    console.tab_to(value_column);
    if (status_byte(answer.ax) == 0) {
        console.print_text("Total 16K Pages Available: ", false);
        print_value(console, answer.dx, false);
        console.print_text("Total Expanded Memory: ", false);
        print_value(console, static_cast<std::int32_t>(total_megabytes(answer.dx)), false);
        console.print_text("Megabytes", false);
    } else {
        console.print_text("Error Determining # of Memory Pages", true);
        print_error_code(console, answer.ax);
    }
}

void show_raw_page_size(console::Console& console) {
    console::RegisterBlock registers;
    registers.ax = ems_hardware_configuration_call;
    registers.di = configuration_buffer_offset;  // ES stays the program's own data
    const std::uint16_t ax = console.call_interrupt(ems_interrupt, registers).ax;
    console.tab_to(value_column);
    if (status_byte(ax) != 0) {
        console.print_text("Error in determining Raw Page Size.", true);
        print_error_code(console, ax);
        return;
    }
    const std::uint16_t segment = console.program_data_segment();
    // The first word of the answer is the page size in paragraphs, low byte first: bytes 00h and
    // 04h make 0400h, or 1024 paragraphs, which is 16 KB.
    const auto paragraphs = static_cast<std::uint16_t>(
        console.peek_byte(segment, configuration_buffer_offset) |
        console.peek_byte(segment, configuration_buffer_offset + 1) << 8);
    console.print_text("Raw Expanded Memory Page Size: ", false);
    use_value_colours(console);
    console.print_real(static_cast<float>(raw_page_kilobytes(paragraphs)), false);
    use_label_colours(console);
    console.print_text("K", true);
}

}  // namespace

std::string ems_version_text(std::uint16_t ax) {
    // Relies on hex_text leaving out leading zeros and giving at least one digit; a lone digit
    // would serve as both front and back.
    const std::string digits = console::hex_text(ax);
    return std::string{digits.front(), '.', digits.back()};
}

double version_value(std::string_view text) {
    double value = 0;
    std::size_t i = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = value * 10 + (text[i] - '0');
    // Text without a leading digit returns 0 here, and text with no point after its digits returns
    // the whole part.
    if (i == 0 || i == text.size() || text[i] != '.') return value;
    // "3.2" adds 2 * 0.1 to 3, and a further digit would weigh 0.01. "4.0" adds nothing and stays
    // exactly 4, so it passes the comparison in show_expanded_memory.
    double place = 0.1;
    for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value += (text[i] - '0') * place;
        place /= 10;
    }
    return value;
}

std::uint32_t total_megabytes(std::uint16_t total_pages) {
    // Multiplying first cannot overflow: 65535 pages make 1073725440 bytes, within 32 bits. The
    // division drops the fraction, so 100 pages, about 1.56 MB, give 1.
    return std::uint32_t{total_pages} * 16 * 1024 / 1048576;
}

std::uint32_t raw_page_kilobytes(std::uint16_t paragraphs) {
    return std::uint32_t{paragraphs} * 16 / 1024;
}

void show_expanded_memory(console::Console& console) {
    // Has to come first, since without a manager the interrupt 67h calls of the later steps have
    // no known handler to answer them.
    if (!driver_loaded(console)) {
        console.print_text("No Expanded Memory Driver Loaded", true);
        return;
    }
    print_value(console, "Expanded Memory Available", false);
    show_status(console);
    const double version = show_version(console);
    show_page_counts(console);
    // The hardware configuration call came with LIM 4.0; managers before it work with fixed 16 KB
    // pages.
    if (version >= first_version_with_hardware_configuration) {
        show_raw_page_size(console);
    } else {
        console.tab_to(value_column);
        console.print_text("Raw Expanded Memory Page Size: 16 K", true);
    }
}

}  // namespace tarno::info
