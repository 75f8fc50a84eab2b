/*
 * Keeps text files open under the numbers 1 to 15, reads items from them and gathers written text
 * before handing it on. Opening a number fills its slot with an OpenFile, and the reading and
 * writing calls reach it through file_for, which checks number and mode. Written text waits in
 * pending until it reaches 16384 bytes, a flush is asked for, or the number is closed. Failures of
 * the DOS layer pass two wrappers: as_run_error turns them into RunErrors, and about_file around
 * it adds which file was meant.
 */
#include "console/file_table.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <utility>

#include "console/item_line.h"
#include "console/item_reader.h"
#include "console/run_end.h"
#include "machine/dos/dos_error.h"
#include "machine/dos/dos_path.h"

namespace tarno::console {

namespace {

// A threshold, not a cap: it is tested after a text has been added, so pending can exceed it by
// nearly the whole of the last text.
constexpr std::size_t write_buffer_size = 16384;
constexpr std::size_t end_mark_window = 128;
constexpr std::uint8_t end_of_file_mark = 26;

// Only DosFailure is translated; other exceptions pass unchanged. The error leaves with no file
// named, which about_file takes as its sign to fill that in.
template <typename Action>
decltype(auto) as_run_error(Action&& action) {
    try {
        return action();
    } catch (const machine::DosFailure& failure) {
        throw RunError{error_code_of(failure.error), {}, std::string(reason_of(failure.error))};
    }
}

// A DOS file as the item reader's byte source.
class FileSource : public ByteSource {
public:
    // Keeps references only, so the file and the callback must outlive the source. OpenFile owns
    // the file, and the callback is the table's own member.
    FileSource(machine::DosFile& file, const std::function<void()>& between_reads)
        : file_(file), between_reads_(between_reads) {}
    std::size_t read(std::span<std::uint8_t> buffer) override {
        // The count runs over the file's whole life, not per item, so only the very first read
        // goes without the callback. The callback runs outside as_run_error, so its own exceptions
        // are not translated here.
        if (reads_++ > 0) between_reads_();
        return as_run_error([&] { return file_.read(buffer); });
    }

private:
    machine::DosFile& file_;
    const std::function<void()>& between_reads_;
    long reads_ = 0;
};

machine::FileAccess access_of(FileMode mode) {
    switch (mode) {
        case FileMode::read:
            return machine::FileAccess::read;
        case FileMode::write:
            return machine::FileAccess::write;
        case FileMode::append:
            return machine::FileAccess::append;
    }
    return machine::FileAccess::read;
}

// Appending continues a text that may end in byte 26: the first such byte
// within the last 128 is where writing starts. Returns that position when there
// is such a byte; the file is cut off there only once something is written.
std::optional<std::uint64_t> position_for_append(machine::DosFile& file) {
    const std::uint64_t size = file.size();
    // For 1000 bytes the search starts at 872 and wants 128; for 50 bytes it starts at 0 and wants
    // 50.
    const std::uint64_t start = size > end_mark_window ? size - end_mark_window : 0;
    std::array<std::uint8_t, end_mark_window> tail{};
    const std::size_t wanted = static_cast<std::size_t>(size - start);
    std::size_t filled = 0;
    file.seek(start);
    // A read may deliver less than asked, so it is repeated until the tail is full or a read gives
    // nothing. Only the filled part is searched below.
    while (filled < wanted) {
        const std::size_t got = file.read(std::span(tail).subspan(filled, wanted - filled));
        if (got == 0) break;
        filled += got;
    }
    const auto mark = std::find(tail.begin(), tail.begin() + filled, end_of_file_mark);
    // With the mark at index 100 of a tail starting at 872, this is 972. Without a mark it is the
    // end of what was read, so the seek below lets writing continue after the text.
    const std::uint64_t at = start + static_cast<std::uint64_t>(mark - tail.begin());
    file.seek(at);
    if (mark == tail.begin() + filled) return std::nullopt;
    return at;
}

}  // namespace

// The order of the members matters: source is built from *file, and reader refers to source, so
// both must be declared after what they use. These references are also why an OpenFile stays in
// one place on the heap, and only its pointer moves.
struct FileTable::OpenFile {
    OpenFile(std::string_view opened_name, std::unique_ptr<machine::DosFile> opened,
             FileMode opened_mode, const std::function<void()>& between_reads)
        : name(opened_name),
          mode(opened_mode),
          file(std::move(opened)),
          source(*file, between_reads) {
        if (mode == FileMode::read) reader.emplace(source);
    }

    std::string name;  // as the program gave it
    FileMode mode;
    std::unique_ptr<machine::DosFile> file;
    FileSource source;
    std::optional<ItemReader> reader;     // files opened for reading
    std::string pending;                  // written, not yet handed to the file
    std::optional<std::uint64_t> cut_at;  // appending: where the end mark goes once written
};

FileTable::FileTable(machine::Drives& drives, std::function<void()> between_reads)
    : drives_(drives), between_reads_(std::move(between_reads)) {}

FileTable::~FileTable() {
    // An exception leaving a destructor would end the program. A RunError from close_all comes
    // only after every number has been tried, so catching it skips no file.
    try {
        close_all();
    } catch (const RunError&) {
        // Nothing is left to report to at this point.
    }
}

bool FileTable::is_open(int number) const {
    // The range is tested first because slot indexes the array unchecked.
    return number >= 1 && number <= highest_number && slot(number) != nullptr;
}

std::string FileTable::describe(std::string_view name) const {
    // A relative name is told with the current directory it starts from.
    const bool relative =
        name.find(':') == std::string_view::npos && (name.empty() || name.front() != '\\');
    std::string text(name);
    try {
        if (relative)
            return text + " (" + drives_.current_directory() + ", " +
                   drives_.host_location(drives_.current_directory()) + ")";
        return text + " (" + drives_.host_location(machine::split_dos_path(name).directory) + ")";
    } catch (const machine::DosFailure&) {
        return text;  // where it would lie is not known either
    }
}

// Catches by reference and rethrows the same error, now with the file's description. One that
// already names its file keeps it.
template <typename Action>
decltype(auto) FileTable::about_file(std::string_view name, Action&& action) const {
    try {
        return action();
    } catch (RunError& error) {
        if (error.about.empty()) error.about = describe(name);
        throw;
    }
}

void FileTable::open(std::string_view name, int number, FileMode mode) {
    if (number < 1 || number > highest_number) throw RunError{ErrorCode::bad_file_name_or_number};
    if (slot(number)) throw RunError{ErrorCode::file_already_open, describe(name)};
    // The slot is assigned only after opening, and for appending the search for the mark, have
    // succeeded; a failure leaves the number free. as_run_error must be the inner wrapper, since
    // about_file sees only RunErrors.
    slot(number) = about_file(name, [&] {
        return as_run_error([&] {
            auto opened = std::make_unique<OpenFile>(name, drives_.open(name, access_of(mode)),
                                                     mode, between_reads_);
            if (mode == FileMode::append) opened->cut_at = position_for_append(*opened->file);
            return opened;
        });
    });
}

FileTable::OpenFile& FileTable::file_for(int number, bool reading) {
    if (!is_open(number)) throw RunError{ErrorCode::bad_file_name_or_number};
    OpenFile& file = *slot(number);
    // Write and append both count as not reading, so either passes when reading is false.
    if ((file.mode == FileMode::read) != reading) throw RunError{ErrorCode::bad_file_mode};
    return file;
}

std::string FileTable::read_item(int number) {
    OpenFile& file = file_for(number, true);
    return about_file(file.name, [&] { return file.reader->read_item(); });
}

bool FileTable::at_end(int number) {
    OpenFile& file = file_for(number, true);
    return about_file(file.name, [&] { return file.reader->at_end_of_file(); });
}

std::optional<std::string> FileTable::read_next_item(int number) {
    OpenFile& file = file_for(number, true);
    // The end test may itself read from the file, so it stands inside about_file too. It comes
    // first because read_item throws at the end.
    return about_file(file.name, [&]() -> std::optional<std::string> {
        if (file.reader->at_end_of_file()) return std::nullopt;
        return file.reader->read_item();
    });
}

void FileTable::write_text(int number, std::string_view text, bool line_end) {
    OpenFile& file = file_for(number, false);
    std::string& pending = file.pending;
    pending.append(text);
    if (line_end) pending.append({'\r', '\n'});
    if (file.pending.size() >= write_buffer_size) flush(file);
}

void FileTable::write_item(int number, std::string_view item) {
    OpenFile& file = file_for(number, false);
    std::string& pending = file.pending;
    append_item_line(pending, item);
    pending.append({'\r', '\n'});
    if (pending.size() >= write_buffer_size) flush(file);
}

void FileTable::flush(int number) {
    flush(file_for(number, false));
}

void FileTable::flush(OpenFile& file) {
    if (file.pending.empty()) return;
    // Taken out first: bytes that could not be written are not tried again.
    // The buffer comes back empty, its room kept for the next writes.
    struct Taken {
        std::string& pending;
        std::string bytes;
        explicit Taken(std::string& from) : pending(from) { bytes.swap(pending); }
        // Runs on success and on a throw alike, so pending gets its emptied buffer back either
        // way.
        ~Taken() {
            bytes.clear();
            bytes.swap(pending);
        }
    } taken(file.pending);
    const std::string& bytes = taken.bytes;
    about_file(file.name, [&] {
        as_run_error([&] {
            // The position is cleared before the cut, so it is used once. If it stayed at 972, a
            // second flush would cut away what the first had written there.
            if (file.cut_at) file.file->truncate(*std::exchange(file.cut_at, std::nullopt));
            file.file->write(
                std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
            file.file->flush();
        });
    });
}

void FileTable::close(int number) {
    if (!is_open(number)) return;
    // Moved out before flushing, so the number is free even when the flush throws. A file opened
    // for reading has nothing pending, and its flush returns at once.
    const std::unique_ptr<OpenFile> file = std::move(slot(number));
    flush(*file);
}

void FileTable::discard(std::string_view name) noexcept {
    try {
        for (std::unique_ptr<OpenFile>& file : files_) {
            // Resetting skips the flush, which is what drops the pending text. The loop goes on
            // after a match, as one name may be open under several numbers.
            if (file && file->name == name) file.reset();
        }
        drives_.remove(name);
    } catch (...) {
        // Left as it is: it was only scratch.
    }
}

void FileTable::close_all() {
    std::optional<RunError> first_failure;
    for (int number = 1; number <= highest_number; ++number) {
        try {
            close(number);
        } catch (const RunError& failure) {
            // If 2 and 5 both fail, the error of 2 is kept and thrown after 15 has been tried.
            if (!first_failure) first_failure = failure;
        }
    }
    if (first_failure) throw *first_failure;
}

}  // namespace tarno::console
