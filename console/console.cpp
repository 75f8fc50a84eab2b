#include "console/console.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "console/formats.h"
#include "console/key_text.h"
#include "console/run_end.h"
#include "machine/machine.h"

namespace tarno::console {

Console::Console(machine::Machine& machine, std::vector<FixedBlock> fixed_blocks)
    : machine_(machine),
      screen_(machine.display()),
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
    print_number(static_cast<std::int32_t>(round_half_even(value)), line_end);
}

void Console::print_formatted(std::string_view format, std::int32_t value, bool line_end) {
    checkpoint();
    screen_.put_characters(format_digit_field(format, value));
    if (line_end) screen_.line_end();
}

void Console::tab_to(int column) {
    checkpoint();
    screen_.tab_to(column);
}

void Console::hide_function_key_labels() {
    checkpoint();
}

// ---- keys and key events ----

void Console::route(machine::KeyPress press) {
    const int key = event_key_of(press);
    if (key != 0 && events_.record_press(key)) return;
    if (type_ahead_.size() >= type_ahead_capacity) {
        machine_.display().bell();  // full, as a PC keyboard buffer beeps
        return;
    }
    type_ahead_.push_back(press);
}

std::optional<machine::KeyPress> Console::next_press(bool wait) {
    if (held_press_) return std::exchange(held_press_, std::nullopt);
    if (!wait) return machine_.keyboard().take_key();
    refresh();
    return machine_.keyboard().wait_key();
}

void Console::collect_keys() {
    // A terminal hands over several presses at once (a paste, a slow link);
    // taken together, repeats of one key would melt into one pending event.
    // So an event press that comes while another event waits is held back,
    // and nothing is taken while a handler runs: each press gets its turn.
    if (handlers_running_ > 0) return;
    while (auto press = next_press(false)) {
        const int key = event_key_of(*press);
        if (key != 0 && !events_.is_off(key) && events_.any_queued()) {
            held_press_ = press;
            return;
        }
        route(*press);
    }
}

void Console::block_for_press() {
    route(*next_press(true));
}

std::string Console::poll_key() {
    checkpoint();
    if (type_ahead_.empty()) return {};
    const machine::KeyPress press = type_ahead_.front();
    type_ahead_.pop_front();
    return key_text(press);
}

std::string Console::wait_for_key() {
    for (;;) {
        std::string key = poll_key();
        if (!key.empty()) return key;
        if (type_ahead_.empty() && !events_.any_queued()) block_for_press();
    }
}

machine::KeyPress Console::wait_typed_key() {
    collect_keys();
    while (type_ahead_.empty()) block_for_press();
    const machine::KeyPress press = type_ahead_.front();
    type_ahead_.pop_front();
    return press;
}

void Console::set_key_handler(int key, KeyHandler handler) {
    checkpoint();
    events_.set_handler(key, std::move(handler));
}

void Console::enable_key_event(int key) {
    checkpoint();
    events_.enable(key);
}

void Console::disable_key_event(int key) {
    checkpoint();
    events_.disable(key);
}

void Console::checkpoint() {
    collect_keys();
    const int key = events_.take_next();
    if (key == 0) return;
    // A copy: the handler may attach a new handler to its own key.
    const KeyHandler handler = events_.handler(key);
    struct Running {
        int& count;
        explicit Running(int& c) : count(c) { ++count; }
        ~Running() { --count; }
    } running(handlers_running_);
    if (handler) handler();
    events_.handler_returned(key);
}

void Console::idle() {
    for (;;) {
        checkpoint();
        if (!events_.any_queued()) block_for_press();
    }
}

// ---- host signals ----

EndingSignalsHeld::EndingSignalsHeld(Console& console) : console_(console) {
    if (console_.ending_signal_holds_++ == 0)
        console_.machine_.keyboard().hold_ending_signals(true);
}

EndingSignalsHeld::~EndingSignalsHeld() {
    if (--console_.ending_signal_holds_ == 0)
        console_.machine_.keyboard().hold_ending_signals(false);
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
    files_.close_all();
    throw ProgramEnd{};
}

void Console::show_fatal_error_report(ErrorCode code) {
    char location[16];
    std::snprintf(location, sizeof location, "1000:%04X", 0x0100 + 0x10 * static_cast<int>(code));
    finish_report("\r\n" + std::string(message_of(code)) + " in module TARNO41  at address " +
                  location);
}

void Console::show_break_report() {
    type_ahead_.clear();
    finish_report("*Break*");
}

void Console::finish_report(std::string_view first_line) {
    screen_.console_write(first_line);
    screen_.console_write("\r\n\r\nHit any key to return to system");
    refresh();
    machine::Keyboard& keyboard = machine_.keyboard();
    keyboard.pause(std::chrono::milliseconds(300));
    held_press_.reset();
    while (keyboard.take_key()) {
    }
    type_ahead_.clear();
    keyboard.wait_key();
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
