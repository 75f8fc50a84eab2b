#pragma once
// Items of a text file: the comma-and-line rules of reading, and the end test,
// over a buffered stream of bytes that ends at its source's end or at its first
// byte 26.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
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
    // The longest item: a longer one would exhaust the memory for texts.
    static constexpr std::size_t longest_item = 1 << 20;

    explicit ItemReader(ByteSource& source, std::size_t buffer_size = 16384);

    // The next item. At the end of the file: RunError "Input past end of file";
    // an item longer than longest_item: RunError "Out of string space".
    std::string read_item();
    // True when the next byte would be the end of the file or a byte 26.
    // Consumes nothing.
    bool at_end_of_file();

private:
    static constexpr int end = -1;

    int peek();
    void advance() { ++position_; }
    // The next byte, consumed; `end` at the end, which stays.
    int take();
    void skip_blanks();
    static void append(std::string& text, int byte);
    std::string read_quoted();
    std::string read_unquoted();

    ByteSource& source_;
    std::vector<std::uint8_t> buffer_;
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
    bool ended_ = false;
};

}  // namespace tarno::console
