#pragma once
// The program's runtime: every operation the program layers use. Each public
// operation first passes an event checkpoint, then does its work. Errors end
// the program by throwing RunError (console/run_end.h), which app/ turns into
// the fatal error report (show_fatal_error_report).

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/errors.h"
#include "console/file_table.h"
#include "console/fixed_blocks.h"
#include "console/key_events.h"
#include "console/key_router.h"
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

// A step that must not be cut, such as replacing two files that belong
// together. While it lives, a host signal that asks the run to end (SIGTERM,
// SIGHUP, SIGINT, ...) or a terminal that is gone is only noted, and key event
// handlers wait: their presses are recorded as pending. Once the last guard
// goes, the next checkpoint ends the run for a signal that came meanwhile, or
// runs the pending handlers. Take it with Console::hold_interruptions();
// guards nest.
class UninterruptedStep {
public:
    explicit UninterruptedStep(Console& console);
    ~UninterruptedStep();
    UninterruptedStep(const UninterruptedStep&) = delete;
    UninterruptedStep& operator=(const UninterruptedStep&) = delete;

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
    void print_formatted(std::string_view format, std::int64_t value, bool line_end);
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
    void checkpoint() { router_.checkpoint(); }
    // The idle main menu: checkpoints for ever, blocking while none is pending.
    [[noreturn]] void idle();

    // Files and fixed blocks.
    void open_file(std::string_view name, int number, FileMode mode);
    std::string read_item(int number);
    bool at_end_of_file(int number);
    // at_end_of_file, then read_item, as one operation: the next item, or
    // nothing at the end.
    std::optional<std::string> read_next_item(int number);
    void write_text(int number, std::string_view text, bool line_end);
    // The item so that read_item gives it back whole (item_line), and the line end.
    void write_item(int number, std::string_view item);
    // What was written to the file reaches it now, in one write.
    void flush_file(int number);
    void close_file(std::initializer_list<int> numbers);
    void close_all_files();
    // Whether a file of that name exists (never an error: a name that leads
    // nowhere names none).
    bool file_exists(std::string_view name);
    // Removes a scratch file of the running function, closing it first if it
    // is open; no checkpoint and no error, so that it can run while the
    // function is left by an exception (see ScratchFiles).
    void discard_scratch_file(std::string_view name) noexcept;
    void print_on_printer(std::string_view text);
    void select_fixed_block(std::string_view name);
    std::string read_fixed_text();
    std::int32_t read_fixed_integer();
    [[noreturn]] void stop_with_error(ErrorCode code);

    // DOS and machine services.
    void run_command(std::string_view line);
    // Files that change together (a switch: F10's start-up files and the
    // pair an undo puts back), as one transaction: each target takes what its
    // source holds now (a missing source is file_not_found, unless `kept`,
    // a file the switch replaces kept for an undo: then the target goes),
    // and after a kill
    // at any moment the machine has all the old files or all the new ones.
    // A copy that fails ends the run as a failure (end_program_with_failure)
    // that names the file and the DOS error, with every target as it was.
    struct FileChange {
        std::string_view target;
        std::string_view source;
        bool kept = false;
    };
    void switch_files(std::initializer_list<FileChange> changes);
    std::uint8_t peek_byte(std::uint16_t segment, std::uint16_t offset);
    void poke_byte(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
    void call_machine_code(std::uint16_t segment, std::uint16_t offset);
    RegisterBlock call_interrupt(int number, RegisterBlock registers);
    std::uint16_t program_data_segment() const;
    [[noreturn]] void end_program();
    // Ends the program as end_program does, the screen left as it is, but as a
    // failure: the process exits with status 1 and, after the terminal is
    // restored, prints "tarno: " and the message on standard error.
    [[noreturn]] void end_program_with_failure(std::string_view message);

    // `const auto held = console.hold_interruptions();` before the first step
    // that must not be cut; signals and key events are let go when it goes.
    [[nodiscard]] UninterruptedStep hold_interruptions() { return UninterruptedStep(*this); }

    // Ends of the run, called from main(): the fatal error report (or the break
    // report) with its wait for a key, and the final refresh.
    void show_fatal_error_report(ErrorCode code);
    void show_break_report();
    void refresh();

    // What the program has drawn, for tests.
    const machine::ScreenImage& screen() const { return screen_.cells(); }
    int cursor_row() const { return screen_.row(); }
    int cursor_column() const { return screen_.column(); }
    std::size_t type_ahead_size() const { return router_.type_ahead_size(); }
    const KeyEvents& key_events() const { return router_.events(); }

private:
    friend class UninterruptedStep;

    // The line editor at the cursor; on Ctrl+C or Ctrl+Break the keyboard
    // buffer is emptied before BreakKey leaves.
    std::string edit_entry();
    void finish_report(std::string_view first_line);

    machine::Machine& machine_;
    Screen screen_;
    KeyRouter router_;
    FileTable files_;
    FixedBlockReader fixed_;
};

}  // namespace tarno::console
