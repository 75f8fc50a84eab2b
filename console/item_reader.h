#pragma once
// Items of a text file: the comma-and-line rules of reading, and the end test,
// over a buffered stream of bytes that ends at its source's end or at its first
// byte 26.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarno::console {

// Where the bytes come from.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Fills up to buffer.size() bytes and says how many; 0 at the end.
    virtual std::size_t read(std::span<std::uint8_t> buffer) = 0;
};

// Bytes held in memory.
class SpanSource : public ByteSource {
public:
    explicit SpanSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t read(std::span<std::uint8_t> buffer) override;

private:
    std::span<const std::uint8_t> bytes_;
};

class ItemReader {
public:
    // The longest item: a longer one would exhaust the memory for texts. The
    // bytes an item drops (NULs, blanks, line feeds) count too, so that no
    // item reads more than this and a little of the buffer.
    static constexpr std::size_t longest_item = 1 << 20;

    explicit ItemReader(ByteSource& source, std::size_t buffer_size = 16384);

    // The next item. At the end of the file: RunError "Input past end of file";
    // an item of more than longest_item bytes: RunError "Out of string space".
    std::string read_item();
    // True when the next byte would be the end of the file or a byte 26.
    // Consumes nothing.
    bool at_end_of_file() { return !available(); }

private:
    // A byte waits at position_; the buffer is refilled when it is used up.
    bool available() { return position_ < filled_ || refill(); }
    bool refill();
    bool next_is(char byte) { return available() && buffer_[position_] == byte; }
    void skip_blanks();
    // The bytes from position_ up to the first that `find` stops at, or up to
    // the end of the buffer; position_ moves past them. The view lasts until
    // the next refill.
    template <typename Find>
    std::string_view take_run(Find find);
    // The item up to its closing mark (consumed) or the end of the file.
    std::string read_quoted();
    // The item up to the comma or CR that ends it (not consumed) or the end of
    // the file.
    std::string read_unquoted();

    ByteSource& source_;
    std::vector<std::uint8_t> buffer_;
    std::size_t position_ = 0;
    std::size_t filled_ = 0;         // the buffer's bytes before the end or a byte 26
    bool source_done_ = false;       // its end or a byte 26 was met: nothing more is read
    std::size_t before_buffer_ = 0;  // the bytes taken from the source before the buffer's
    // Where the item being read started, counted from the source's start;
    // nothing while no item is read.
    std::optional<std::size_t> item_start_;
};

}  // namespace tarno::console
