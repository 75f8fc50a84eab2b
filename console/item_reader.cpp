#include "console/item_reader.h"

#include <algorithm>

#include "console/run_end.h"

namespace tarno::console {

namespace {

constexpr std::uint8_t end_of_file_mark = 26;

// The bytes an unquoted item stops at or drops: everything else is taken as it is.
bool ends_plain_run(std::uint8_t byte) {
    return byte == ',' || byte == '\r' || byte == '\n' || byte == 0 || byte == end_of_file_mark;
}

void strip_leading_space(std::string& text) {
    text.erase(0, text.find_first_not_of(" \t\n"));
}

void strip_trailing_blanks(std::string& text) {
    text.erase(text.find_last_not_of(' ') + 1);
}

}  // namespace

std::size_t SpanSource::read(std::span<std::uint8_t> buffer) {
    const std::size_t count = std::min(buffer.size(), bytes_.size());
    std::copy_n(bytes_.begin(), count, buffer.begin());
    bytes_ = bytes_.subspan(count);
    return count;
}

ItemReader::ItemReader(ByteSource& source, std::size_t buffer_size)
    : source_(source), buffer_(std::max<std::size_t>(buffer_size, 1)) {}

int ItemReader::peek() {
    if (ended_) return end;
    if (position_ == filled_) {
        const std::size_t got = source_.read(buffer_);
        position_ = 0;
        filled_ = got;
        if (got == 0) ended_ = true;
    }
    if (ended_ || buffer_[position_] == end_of_file_mark) {
        ended_ = true;  // nothing at or after the mark is ever read
        return end;
    }
    return buffer_[position_];
}

int ItemReader::take() {
    const int byte = peek();
    if (byte != end) advance();
    return byte;
}

bool ItemReader::at_end_of_file() {
    return peek() == end;
}

void ItemReader::append(std::string& text, int byte) {
    if (text.size() == longest_item) throw RunError{ErrorCode::out_of_string_space};
    text += static_cast<char>(byte);
}

void ItemReader::skip_blanks() {
    while (peek() == ' ') advance();
}

std::string ItemReader::read_quoted() {
    advance();  // the opening mark
    std::string text;
    for (int byte = take(); byte != end && byte != '"'; byte = take()) append(text, byte);
    skip_blanks();
    if (peek() == ',') {
        advance();
    } else if (peek() == '\r') {
        advance();
        if (peek() == '\n') advance();
    }
    return text;
}

std::string ItemReader::read_unquoted() {
    std::string text;
    for (;;) {
        // The run of plain bytes up to the next one that means something goes
        // in at once; the buffer holds no mark before position_'s peek.
        if (peek() == end) return text;
        const std::uint8_t* const start = buffer_.data() + position_;
        const std::uint8_t* const stop = buffer_.data() + filled_;
        const std::uint8_t* plain = start;
        while (plain != stop && !ends_plain_run(*plain)) ++plain;
        const auto length = static_cast<std::size_t>(plain - start);
        if (text.size() + length > longest_item) throw RunError{ErrorCode::out_of_string_space};
        text.append(reinterpret_cast<const char*>(start), length);
        position_ += length;
        if (plain == stop) continue;
        const int byte = take();
        if (byte == end || byte == ',') return text;
        if (byte == '\r') {
            if (peek() == '\n') advance();
            return text;
        }
        // A bare LF joins the lines; an LF CR pair is dropped whole. NUL bytes
        // are dropped.
        if (byte == '\n' && peek() == '\r') advance();
    }
}

std::string ItemReader::read_item() {
    skip_blanks();
    const int first = peek();
    if (first == end) throw RunError{ErrorCode::input_past_end_of_file};
    if (first == '"') {
        std::string text = read_quoted();
        strip_leading_space(text);
        return text;
    }
    std::string text = read_unquoted();
    strip_leading_space(text);
    strip_trailing_blanks(text);
    if (!text.empty() && text.front() == '"') {
        const std::size_t close = text.find('"', 1);
        return text.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    return text;
}

}  // namespace tarno::console
