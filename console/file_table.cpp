#include "console/file_table.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <utility>

#include "console/item_reader.h"
#include "console/run_end.h"
#include "machine/dos/dos_error.h"

namespace tarno::console {

namespace {

constexpr std::size_t write_buffer_size = 16384;
constexpr std::size_t end_mark_window = 128;
constexpr std::uint8_t end_of_file_mark = 26;

template <typename Action>
decltype(auto) as_run_error(Action&& action) {
    try {
        return action();
    } catch (const machine::DosFailure& failure) {
        throw RunError{error_code_of(failure.error)};
    }
}

// A DOS file as the item reader's byte source.
class FileSource : public ByteSource {
public:
    FileSource(machine::DosFile& file, const std::function<void()>& between_reads)
        : file_(file), between_reads_(between_reads) {}
    std::size_t read(std::span<std::uint8_t> buffer) override {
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
// within the last 128 is where writing starts, and the file is cut off there.
void position_for_append(machine::DosFile& file) {
    const std::uint64_t size = file.size();
    const std::uint64_t start = size > end_mark_window ? size - end_mark_window : 0;
    std::array<std::uint8_t, end_mark_window> tail{};
    const std::size_t wanted = static_cast<std::size_t>(size - start);
    std::size_t filled = 0;
    file.seek(start);
    while (filled < wanted) {
        const std::size_t got = file.read(std::span(tail).subspan(filled, wanted - filled));
        if (got == 0) break;
        filled += got;
    }
    const auto mark = std::find(tail.begin(), tail.begin() + filled, end_of_file_mark);
    const std::uint64_t at = start + static_cast<std::uint64_t>(mark - tail.begin());
    if (mark != tail.begin() + filled) file.truncate(at);
    file.seek(at);
}

}  // namespace

struct FileTable::OpenFile {
    OpenFile(std::unique_ptr<machine::DosFile> opened, FileMode opened_mode,
             const std::function<void()>& between_reads)
        : mode(opened_mode), file(std::move(opened)), source(*file, between_reads) {
        if (mode == FileMode::read) reader.emplace(source);
    }

    FileMode mode;
    std::unique_ptr<machine::DosFile> file;
    FileSource source;
    std::optional<ItemReader> reader;  // files opened for reading
    std::string pending;               // written, not yet handed to the file
};

FileTable::FileTable(machine::Drives& drives, std::function<void()> between_reads)
    : drives_(drives), between_reads_(std::move(between_reads)) {}

FileTable::~FileTable() {
    try {
        close_all();
    } catch (const RunError&) {
        // Nothing is left to report to at this point.
    }
}

bool FileTable::is_open(int number) const {
    return number >= 1 && number <= highest_number && files_[number] != nullptr;
}

void FileTable::open(std::string_view name, int number, FileMode mode) {
    if (number < 1 || number > highest_number) throw RunError{ErrorCode::bad_file_name_or_number};
    if (files_[number]) throw RunError{ErrorCode::file_already_open};
    files_[number] = as_run_error([&] {
        auto opened =
            std::make_unique<OpenFile>(drives_.open(name, access_of(mode)), mode, between_reads_);
        if (mode == FileMode::append) position_for_append(*opened->file);
        return opened;
    });
}

FileTable::OpenFile& FileTable::file_for(int number, bool reading) {
    if (!is_open(number)) throw RunError{ErrorCode::bad_file_name_or_number};
    OpenFile& file = *files_[number];
    if ((file.mode == FileMode::read) != reading) throw RunError{ErrorCode::bad_file_mode};
    return file;
}

std::string FileTable::read_item(int number) {
    return file_for(number, true).reader->read_item();
}

bool FileTable::at_end(int number) {
    return file_for(number, true).reader->at_end_of_file();
}

void FileTable::write_text(int number, std::string_view text, bool line_end) {
    OpenFile& file = file_for(number, false);
    file.pending.append(text);
    if (line_end) file.pending.append("\r\n");
    if (file.pending.size() >= write_buffer_size) flush(file);
}

void FileTable::flush(OpenFile& file) {
    if (file.pending.empty()) return;
    // Taken out first: bytes that could not be written are not tried again.
    const std::string bytes = std::exchange(file.pending, {});
    as_run_error([&] {
        file.file->write(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        file.file->flush();
    });
}

void FileTable::close(int number) {
    if (!is_open(number)) return;
    const std::unique_ptr<OpenFile> file = std::move(files_[number]);
    flush(*file);
}

void FileTable::close_all() {
    std::optional<RunError> first_failure;
    for (int number = 1; number <= highest_number; ++number) {
        try {
            close(number);
        } catch (const RunError& failure) {
            if (!first_failure) first_failure = failure;
        }
    }
    if (first_failure) throw *first_failure;
}

}  // namespace tarno::console
