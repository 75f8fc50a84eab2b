#pragma once
// The program's runtime: every operation the program layers use. Each public
// operation first passes an event checkpoint, then does its work. Errors end
// the program by throwing RunError (console/run_end.h), which app/ turns into
// the fatal error report (show_fatal_error_report).

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/errors.h"
#include "console/file_table.h"
#include "console/fixed_blocks.h"
#include "console/key_events.h"
#include "console/screen.h"
namespace tarno::machine {
class Machine;
}

namespace tarno::console {

// The register block of call_interrupt; DS or ES of -1 mean the program's own
// data segment.
struct RegisterBlock {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, bp = 0, si = 0, di = 0, flags = 0;
    int ds = -1, es = -1;
};

class Console;

// While it lives, a host signal that asks the run to end (SIGTERM, SIGHUP,
// SIGINT, ...) or a terminal that is gone is only noted: for a step that must
// not be cut, such as replacing two files that belong together. Once the last
// guard goes, the next checkpoint or wait ends the run for what came meanwhile.
// Take it with Console::hold_ending_signals(); guards nest.
class EndingSignalsHeld {
public:
    explicit EndingSignalsHeld(Console& console);
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    Console& console_;
};

class Console {
public:
    Console(machine::Machine& machine, std::vector<FixedBlock> fixed_blocks);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Text screen.
    void place_cursor(int row, int column);
    void set_colours(int foreground, int background);
    void set_colours(int foreground, int background, int border);
    void clear_screen();
    void print_text(std::string_view text, bool line_end);
    void print_number(std::int32_t value, bool line_end);
    void print_real(float value, bool line_end);
    void print_formatted(std::string_view format, std::int32_t value, bool line_end);
    void tab_to(int column);
    // Row 25 is an ordinary row for the whole run.
    void hide_function_key_labels();

    // Keys.
    std::string poll_key();
    // Repeats poll_key until a key comes, blocking on the keyboard between
    // passes.
    std::string wait_for_key();

    // Line entry.
    std::string read_line(std::string_view prompt);
    std::int16_t read_number(std::string_view prompt);

    // Key events.
    void set_key_handler(int key, KeyHandler handler);
    void enable_key_event(int key);
    void disable_key_event(int key);
    // Runs at most one pending key event's handler.
    void checkpoint();
    // The idle main menu: checkpoints for ever, blocking while none is pending.
    [[noreturn]] void idle();

    // Files and fixed blocks.
    void open_file(std::string_view name, int number, FileMode mode);
    std::string read_item(int number);
    bool at_end_of_file(int number);
    void write_text(int number, std::string_view text, bool line_end);
    void close_file(std::initializer_list<int> numbers);
    void close_all_files();
    void print_on_printer(std::string_view text);
    void select_fixed_block(std::string_view name);
    std::string read_fixed_text();
    std::int32_t read_fixed_integer();
    [[noreturn]] void stop_with_error(ErrorCode code);

    // DOS and machine services.
    void run_command(std::string_view line);
    std::uint8_t peek_byte(std::uint16_t segment, std::uint16_t offset);
    void poke_byte(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
    void call_machine_code(std::uint16_t segment, std::uint16_t offset);
    RegisterBlock call_interrupt(int number, RegisterBlock registers);
    std::uint16_t program_data_segment() const;
    [[noreturn]] void end_program();

    // Host signals: `const auto held = console.hold_ending_signals();` before
    // the first step that must not be cut; they are let go when it goes.
    [[nodiscard]] EndingSignalsHeld hold_ending_signals() { return EndingSignalsHeld(*this); }

    // Ends of the run, called from main(): the fatal error report (or the break
    // report) with its wait for a key, and the final refresh.
    void show_fatal_error_report(ErrorCode code);
    void show_break_report();
    void refresh();

    // What the program has drawn, for tests.
    const machine::ScreenImage& screen() const { return screen_.cells(); }
    int cursor_row() const { return screen_.row(); }
    int cursor_column() const { return screen_.column(); }
    std::size_t type_ahead_size() const { return type_ahead_.size(); }
    const KeyEvents& key_events() const { return events_; }

private:
    friend class EndingSignalsHeld;
    static constexpr std::size_t type_ahead_capacity = 1024;

    // Takes what the keyboard device has and routes it: armed event keys
    // become pending, all others go to the type-ahead buffer.
    void collect_keys();
    void route(machine::KeyPress press);
    // The held-back press, else the device's next one (blocking when asked,
    // after showing the screen).
    std::optional<machine::KeyPress> next_press(bool wait);
    // Blocks until a press comes; routes it.
    void block_for_press();
    // The next key of the type-ahead buffer for the line editor, blocking; no
    // handler runs while it waits.
    machine::KeyPress wait_typed_key();
    // The line editor at the cursor; on Ctrl+C or Ctrl+Break the keyboard
    // buffer is emptied before BreakKey leaves.
    std::string edit_entry();
    void finish_report(std::string_view first_line);

    machine::Machine& machine_;
    int handlers_running_ = 0;
    int ending_signal_holds_ = 0;
    std::optional<machine::KeyPress> held_press_;
    Screen screen_;
    std::deque<machine::KeyPress> type_ahead_;
    KeyEvents events_;
    FileTable files_;
    FixedBlockReader fixed_;
};

}  // namespace tarno::console
