#pragma once
// Numbered text files (1..15): opening in read, write or append mode, reading
// items, the end test, writing texts with CR LF, closing. Written bytes are
// buffered and reach the file at the latest when it is closed, or when the
// program hands them on at once (flush). Errors throw RunError.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "machine/dos/drives.h"

namespace tarno::console {

enum class FileMode { read, write, append };

class FileTable {
public:
    static constexpr int highest_number = 15;

    // `between_reads` runs before each further read from a file while an item
    // is read, so that reading a long file keeps answering keys and signals.
    FileTable(machine::Drives& drives, std::function<void()> between_reads);
    // Closes what is still open, keeping what was written.
    ~FileTable();
    FileTable(const FileTable&) = delete;
    FileTable& operator=(const FileTable&) = delete;

    void open(std::string_view name, int number, FileMode mode);
    std::string read_item(int number);
    bool at_end(int number);
    // The next item, or nothing at the end of the file: at_end and read_item
    // in one.
    std::optional<std::string> read_next_item(int number);
    void write_text(int number, std::string_view text, bool line_end);
    // The line that reads back as the item alone (item_line), and the line end.
    void write_item(int number, std::string_view item);
    // Hands what was written to the file and not yet handed on to it, in one
    // write: a line typed by the user is in the file before the next is asked.
    void flush(int number);
    // Closes the number if it is open; a free number is skipped.
    void close(int number);
    // Closes every open file; when some could not be completed, throws the
    // first failure after all are closed.
    void close_all();
    // Closes whatever is open under the name, dropping what was not yet
    // written, and removes the file. Nothing it meets stops it: a file that is
    // not there, or that cannot be removed, stays as it is.
    void discard(std::string_view name) noexcept;
    bool is_open(int number) const;
    // A file's name and where it lies, DOS folder and host folder, for a
    // failure's report.
    std::string describe(std::string_view name) const;

private:
    struct OpenFile;
    // The open file of a number, for reading or for writing (write or append).
    OpenFile& file_for(int number, bool reading);
    std::unique_ptr<OpenFile>& slot(int number) { return files_[static_cast<std::size_t>(number)]; }
    const std::unique_ptr<OpenFile>& slot(int number) const {
        return files_[static_cast<std::size_t>(number)];
    }
    void flush(OpenFile& file);
    // Runs the action; a RunError it throws is told which file it is about.
    template <typename Action>
    decltype(auto) about_file(std::string_view name, Action&& action) const;

    machine::Drives& drives_;
    std::function<void()> between_reads_;
    std::array<std::unique_ptr<OpenFile>, highest_number + 1> files_;
};

}  // namespace tarno::console
