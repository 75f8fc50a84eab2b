// DOS and machine services of the console: commands, memory, machine code and
// interrupts.

#include "console/console.h"
#include "console/run_end.h"
#include "machine/devices/run_end.h"
#include "machine/dos/dos_error.h"
#include "machine/machine.h"

namespace tarno::console {

namespace {

// Counts the command alone: with the three characters of "/C " in front, the interpreter gets at
// most 127.
constexpr std::size_t longest_command_line = 124;

// Command output lands on the screen as plain DOS console output.
class ScreenOutput : public machine::CommandOutput {
public:
    explicit ScreenOutput(Screen& screen) : screen_(screen) {}
    void write(std::string_view bytes) override { screen_.console_write(bytes); }

private:
    // Borrowed, so the screen must outlive this object; run_command keeps its ScreenOutput as a
    // local.
    Screen& screen_;
};

}  // namespace

void Console::run_command(std::string_view line) {
    checkpoint();
    // A line of 124 characters passes and one of 125 stops here, before the command has had any
    // effect.
    if (line.size() > longest_command_line) stop_with_error(ErrorCode::illegal_function_call);
    refresh();
    ScreenOutput output(screen_);
    const std::optional<machine::OutputFailure> failure =
        machine_.interpreter().run("/C " + std::string(line), output);
    // Done before the failure is looked at, so a command that failed moves the cursor off the last
    // row too.
    if (screen_.row() == machine::screen_rows) screen_.line_end();
    // A listing cut short is not to be taken for the whole one.
    if (failure)
        throw RunError{error_code_of(failure->error), files_.describe(failure->file),
                       std::string(reason_of(failure->error))};
}

void Console::switch_files(std::initializer_list<FileChange> changes) {
    checkpoint();
    refresh();  // what the switch is for is on the screen while it runs
    // The machine layer takes its own list, so the names are copied out of the caller's views into
    // strings.
    std::vector<machine::FileChange> files;
    for (const FileChange& change : changes)
        files.push_back({std::string(change.target), std::string(change.source), change.kept});
    try {
        machine_.drives().switch_files(files);
    } catch (const machine::SwitchFailure& failure) {
        // Gives the message, the file and, if there is one, the reason, as in "Disk full: NAME".
        // Unlike run_command, this ends the run as a failure and throws no RunError of its own.
        std::string message = std::string(message_of(error_code_of(failure.error))) + ": " +
                              files_.describe(failure.file);
        if (const std::string_view reason = reason_of(failure.error); !reason.empty())
            message += "; " + std::string(reason);
        end_program_with_failure(message);
    }
}

std::uint8_t Console::peek_byte(std::uint16_t segment, std::uint16_t offset) {
    checkpoint();
    return machine_.bios().peek(segment, offset);
}

void Console::poke_byte(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    checkpoint();
    machine_.bios().poke(segment, offset, value);
}

void Console::call_machine_code(std::uint16_t segment, std::uint16_t offset) {
    checkpoint();
    refresh();
    try {
        machine_.bios().execute(segment, offset);
    } catch (const machine::ResetEntryReached&) {
        // Turns the machine layer's signal into the console's own type; other exceptions pass
        // through unchanged.
        throw MachineReset{};
    }
}

std::uint16_t Console::program_data_segment() const {
    return machine_.bios().program_data_segment();
}

RegisterBlock Console::call_interrupt(int number, RegisterBlock registers) {
    checkpoint();
    const std::uint16_t own = machine_.bios().program_data_segment();
    machine::Registers in{registers.ax, registers.bx, registers.cx, registers.dx,
                          registers.bp, registers.si, registers.di, registers.flags};
    // The test for -1 must come before the cast, which would turn -1 into segment 0xFFFF. A caller
    // who wants that segment passes 65535.
    in.ds = registers.ds == -1 ? own : static_cast<std::uint16_t>(registers.ds);
    in.es = registers.es == -1 ? own : static_cast<std::uint16_t>(registers.es);
    const machine::Registers out = machine_.bios().interrupt(number, in);
    // DS and ES come back as the interrupt left them. A caller who reuses the block must set them
    // to -1 again to get the program's own segment.
    return RegisterBlock{out.ax, out.bx, out.cx,    out.dx, out.bp,
                         out.si, out.di, out.flags, out.ds, out.es};
}

}  // namespace tarno::console
