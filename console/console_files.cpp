// The file operations of the console: checkpoint, then the file table.

#include "console/console.h"
#include "machine/dos/dos_error.h"
#include "machine/machine.h"

namespace tarno::console {

// The checkpoint comes first, so a key handler that it runs has finished before the file table is
// touched.
void Console::open_file(std::string_view name, int number, FileMode mode) {
    checkpoint();
    files_.open(name, number, mode);
}

std::string Console::read_item(int number) {
    checkpoint();
    return files_.read_item(number);
}

bool Console::at_end_of_file(int number) {
    checkpoint();
    return files_.at_end(number);
}

// One checkpoint covers both the end test and the read. Calling at_end_of_file and then read_item
// would pass two, and a handler could run between them.
std::optional<std::string> Console::read_next_item(int number) {
    checkpoint();
    return files_.read_next_item(number);
}

void Console::write_text(int number, std::string_view text, bool line_end) {
    checkpoint();
    files_.write_text(number, text, line_end);
}

void Console::write_item(int number, std::string_view item) {
    checkpoint();
    files_.write_item(number, item);
}

void Console::flush_file(int number) {
    checkpoint();
    files_.flush(number);
}

void Console::close_file(std::initializer_list<int> numbers) {
    checkpoint();
    for (int number : numbers) files_.close(number);
}

void Console::close_all_files() {
    checkpoint();
    files_.close_all();
}

bool Console::file_exists(std::string_view name) {
    checkpoint();
    try {
        return !machine_.drives().matching_files(name).empty();
    } catch (const machine::DosFailure&) {
        // The error is dropped here, so the caller cannot tell a missing file from a failed
        // lookup.
        return false;
    }
}

// No checkpoint here: a handler could run, or throw, while another exception is already leaving
// the function, and an exception escaping a noexcept function ends the process.
void Console::discard_scratch_file(std::string_view name) noexcept {
    files_.discard(name);
}

void Console::print_on_printer(std::string_view text) {
    checkpoint();
    try {
        machine_.printer().print(std::string(text) + "\r\n");
    } catch (const machine::DosFailure& failure) {
        stop_with_error(error_code_of(failure.error));
    }
}

}  // namespace tarno::console
