// DOS and machine services of the console: commands, memory, machine code and
// interrupts.

#include "console/console.h"
#include "console/run_end.h"
#include "machine/dos/dos_error.h"
#include "machine/machine.h"
#include "machine/run_end.h"

namespace tarno::console {

namespace {

constexpr std::size_t longest_command_line = 124;

// Command output lands on the screen as plain DOS console output.
class ScreenOutput : public machine::CommandOutput {
public:
    explicit ScreenOutput(Screen& screen) : screen_(screen) {}
    void write(std::string_view bytes) override { screen_.console_write(bytes); }

private:
    Screen& screen_;
};

}  // namespace

void Console::run_command(std::string_view line) {
    checkpoint();
    if (line.size() > longest_command_line) stop_with_error(ErrorCode::illegal_function_call);
    refresh();
    ScreenOutput output(screen_);
    const std::optional<machine::OutputFailure> failure =
        machine_.interpreter().run("/C " + std::string(line), output);
    if (screen_.row() == machine::screen_rows) screen_.line_end();
    // A listing cut short is not to be taken for the whole one.
    if (failure)
        throw RunError{error_code_of(failure->error), files_.describe(failure->file),
                       std::string(reason_of(failure->error))};
}

void Console::stage_copy(std::string_view from, std::string_view to, std::string_view keep_as) {
    checkpoint();
    refresh();  // what the copy is for is on the screen while it runs
    try {
        staged_.push_back({std::string(to), machine_.drives().stage_copy(from, to, keep_as)});
    } catch (const machine::CopyFailure& failure) {
        using File = machine::CopyFailure::File;
        fail_copies(failure.file == File::source ? from
                    : failure.file == File::kept ? keep_as
                                                 : to,
                    failure.error);
    }
}

void Console::put_staged_copies_in_place() {
    checkpoint();
    for (std::size_t done = 0; done < staged_.size(); ++done) {
        try {
            staged_[done].copy->put_in_place();
        } catch (const machine::DosFailure& failure) {
            // What cannot be put back is told: the files are then mixed.
            std::string not_back;
            for (std::size_t back = done; back-- > 0;) {
                bool taken_back = false;
                try {
                    taken_back = staged_[back].copy->take_back();
                } catch (const machine::DosFailure&) {
                }
                if (!taken_back) not_back += "; " + staged_[back].target + " could not be put back";
            }
            fail_copies(staged_[done].target, failure.error, not_back);
        }
    }
    staged_.clear();
}

void Console::fail_copies(std::string_view file, machine::DosError error, std::string_view more) {
    std::string message =
        std::string(message_of(error_code_of(error))) + ": " + files_.describe(file);
    if (const std::string_view reason = reason_of(error); !reason.empty())
        message += "; " + std::string(reason);
    message += more;
    staged_.clear();
    end_program_with_failure(message);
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
    in.ds = registers.ds == -1 ? own : static_cast<std::uint16_t>(registers.ds);
    in.es = registers.es == -1 ? own : static_cast<std::uint16_t>(registers.es);
    const machine::Registers out = machine_.bios().interrupt(number, in);
    return RegisterBlock{out.ax, out.bx, out.cx,    out.dx, out.bp,
                         out.si, out.di, out.flags, out.ds, out.es};
}

}  // namespace tarno::console
