/*
 * Draws on the text screen, reads fixed blocks and ends the run. Drawing changes the image held in
 * screen_, and refresh hands that image to the display, so anything that waits or runs outside
 * work refreshes first. The screen and fixed block operations pass a checkpoint before they check
 * arguments or draw, which means a key event handler may run first. Errors and ends leave by
 * exception, and the two reports are shown through finish_report.
 */
#include "console/console.h"

#include <chrono>
#include <cstdio>
#include <utility>

#include "console/formats.h"
#include "console/run_end.h"
#include "machine/machine.h"

namespace tarno::console {

// The router keeps working with screen_, which is declared before it and so is already built here.
// The lambda holds this object's address, which stays good because a Console can't be copied.
Console::Console(machine::Machine& machine, std::vector<FixedBlock> fixed_blocks)
    : machine_(machine),
      screen_(machine.display()),
      router_(machine.keyboard(), machine.display(), screen_),
      files_(machine.drives(), [this] { checkpoint(); }),
      fixed_(std::move(fixed_blocks)) {}

// ---- text screen ----

void Console::place_cursor(int row, int column) {
    checkpoint();
    if (row < 1 || row > machine::screen_rows || column < 1 || column > machine::screen_columns)
        stop_with_error(ErrorCode::illegal_function_call);
    screen_.place_cursor(row, column);
}

namespace {
// The foreground reaches 31 because 16 is added for blinking: 20 is 16 + 4, blinking red. The
// background has no such addition and ends at 15.
bool colours_in_range(int foreground, int background) {
    return foreground >= 0 && foreground <= 31 && background >= 0 && background <= 15;
}
}  // namespace

void Console::set_colours(int foreground, int background) {
    checkpoint();
    if (!colours_in_range(foreground, background))
        stop_with_error(ErrorCode::illegal_function_call);
    screen_.set_colours(foreground, background);
}

void Console::set_colours(int foreground, int background, int border) {
    checkpoint();
    // All three values are checked before either setter runs, so a bad border leaves the colours
    // as they were.
    if (!colours_in_range(foreground, background) || border < 0 || border > 15)
        stop_with_error(ErrorCode::illegal_function_call);
    screen_.set_colours(foreground, background);
    screen_.set_border(border);
}

void Console::clear_screen() {
    checkpoint();
    screen_.clear();
}

void Console::print_text(std::string_view text, bool line_end) {
    checkpoint();
    screen_.print_item(text);
    if (line_end) screen_.line_end();
}

void Console::print_number(std::int32_t value, bool line_end) {
    checkpoint();
    screen_.print_item(number_text(value) + " ");
    if (line_end) screen_.line_end();
}

void Console::print_real(float value, bool line_end) {
    // The checkpoint is left to print_number; another one here could run two handlers for a single
    // print.
    print_number(static_cast<std::int32_t>(round_half_even(value)), line_end);
}

void Console::print_formatted(std::string_view format, std::int64_t value, bool line_end) {
    checkpoint();
    screen_.put_characters(format_digit_field(format, value));
    if (line_end) screen_.line_end();
}

void Console::tab_to(int column) {
    checkpoint();
    screen_.tab_to(column);
}

void Console::hide_function_key_labels() {
    // There is nothing to hide, but the call still gives a pending handler its turn.
    checkpoint();
}

// ---- host signals ----

UninterruptedStep::UninterruptedStep(Console& console) : console_(console) {
    console_.router_.hold_interruptions();
}

UninterruptedStep::~UninterruptedStep() {
    console_.router_.let_go_interruptions();
}

// ---- fixed blocks ----

void Console::select_fixed_block(std::string_view name) {
    checkpoint();
    fixed_.select(name);
}

std::string Console::read_fixed_text() {
    checkpoint();
    return fixed_.read_text();
}

std::int32_t Console::read_fixed_integer() {
    checkpoint();
    return fixed_.read_integer();
}

void Console::stop_with_error(ErrorCode code) {
    throw RunError{code};
}

// ---- ends of the run ----

void Console::end_program() {
    // Closing comes before the throw, so a RunError raised by a failed close leaves in place of
    // ProgramEnd.
    files_.close_all();
    throw ProgramEnd{};
}

void Console::end_program_with_failure(std::string_view message) {
    files_.close_all();
    // The message is copied because the caller's text may be a local, as in fail_copies, that is
    // gone once the exception unwinds.
    throw ProgramFailure{std::string(message)};
}

void Console::show_fatal_error_report(ErrorCode code) {
    char location[16];
    // The address is made from the error code: code 5 gives 0x0100 + 0x50, shown as 1000:0150.
    std::snprintf(location, sizeof location, "1000:%04X", 0x0100 + 0x10 * static_cast<int>(code));
    finish_report("\r\n" + std::string(message_of(code)) + " in module TARNO41  at address " +
                  location);
}

void Console::show_break_report() {
    finish_report("*Break*");
}

void Console::finish_report(std::string_view first_line) {
    screen_.console_write(first_line);
    screen_.console_write("\r\n\r\nHit any key to return to system");
    // Without this refresh the wait below would begin before the report is visible.
    refresh();
    router_.wait_for_fresh_press(std::chrono::milliseconds(300));
    screen_.console_write("\r\n");
    try {
        files_.close_all();
    } catch (const RunError&) {
        // The run is ending with a report already; what could be kept is kept.
    }
    refresh();
}

void Console::refresh() {
    machine_.display().show(screen_.image());
}

}  // namespace tarno::console
