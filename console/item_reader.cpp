#include "console/item_reader.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/run_end.h"

namespace tarno::console {

namespace {

constexpr std::uint8_t end_of_file_mark = 26;

// The bytes an unquoted item stops at or drops: everything else is taken as it is.
constexpr bool ends_plain_run(std::uint8_t byte) {
    return byte == ',' || byte == '\r' || byte == '\n' || byte == 0;
}

// The first byte of [from, to) that ends a plain run, or `to`. Items are
// mostly short, so the bytes are tested sixteen at a time where the processor
// can.
const std::uint8_t* find_plain_end(const std::uint8_t* from, const std::uint8_t* to) {
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i carriage_return = _mm_set1_epi8('\r');
    const __m128i line_feed = _mm_set1_epi8('\n');
    const __m128i nul = _mm_setzero_si128();
    for (; to - from >= 16; from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, comma), _mm_cmpeq_epi8(bytes, nul)),
            _mm_or_si128(_mm_cmpeq_epi8(bytes, carriage_return), _mm_cmpeq_epi8(bytes, line_feed)));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        if (mask != 0) return from + __builtin_ctz(mask);
    }
#endif
    while (from != to && !ends_plain_run(*from)) ++from;
    return from;
}

const std::uint8_t* find_quotation_mark(const std::uint8_t* from, const std::uint8_t* to) {
    const void* mark = std::memchr(from, '"', static_cast<std::size_t>(to - from));
    return mark != nullptr ? static_cast<const std::uint8_t*>(mark) : to;
}

void check_length(std::size_t length) {
    if (length > ItemReader::longest_item) throw RunError{ErrorCode::out_of_string_space};
}

bool is_leading_space(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n';
}

std::string_view without_leading_space(std::string_view text) {
    while (!text.empty() && is_leading_space(text.front())) text.remove_prefix(1);
    return text;
}

// The collected text of an unquoted item: without its leading space and
// trailing blanks, and cut to what lies between quotation marks when it then
// starts with one.
std::string unquoted_item(std::string_view text) {
    text = without_leading_space(text);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '"') {
        text.remove_prefix(1);
        text = text.substr(0, text.find('"'));
    }
    return std::string(text);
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

bool ItemReader::refill() {
    if (source_done_) return false;
    before_buffer_ += filled_;
    // An item's text may have its two quotation marks around it.
    if (item_start_ && before_buffer_ - *item_start_ > longest_item + 2)
        throw RunError{ErrorCode::out_of_string_space};
    const std::size_t got = source_.read(buffer_);
    // Nothing at or after the mark is ever read, so the buffer ends there.
    const void* mark = std::memchr(buffer_.data(), end_of_file_mark, got);
    position_ = 0;
    filled_ =
        mark != nullptr
            ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(mark) - buffer_.data())
            : got;
    source_done_ = got == 0 || mark != nullptr;
    return filled_ > 0;
}

inline void ItemReader::skip_blanks() {
    while (next_is(' ')) ++position_;
}

template <typename Find>
std::string_view ItemReader::take_run(Find find) {
    const std::uint8_t* const start = buffer_.data() + position_;
    const std::uint8_t* const stop = find(start, buffer_.data() + filled_);
    position_ += static_cast<std::size_t>(stop - start);
    return {reinterpret_cast<const char*>(start), static_cast<std::size_t>(stop - start)};
}

std::string ItemReader::read_quoted() {
    ++position_;       // the opening mark
    std::string kept;  // what came before a refill
    while (available()) {
        const std::string_view run = take_run(find_quotation_mark);
        check_length(kept.size() + run.size());
        if (position_ == filled_) {
            kept.append(run);
            continue;
        }
        ++position_;  // the closing mark
        return std::string(without_leading_space(kept.empty() ? run : kept.append(run)));
    }
    return std::string(without_leading_space(kept));
}

std::string ItemReader::read_unquoted() {
    std::string kept;  // what came before a refill or a dropped byte
    while (available()) {
        const std::string_view run = take_run(find_plain_end);
        check_length(kept.size() + run.size());
        if (position_ == filled_) {
            kept.append(run);
            continue;
        }
        const std::uint8_t byte = buffer_[position_];
        // Mostly the whole item lies in the buffer and is taken from there.
        if (byte == ',' || byte == '\r')
            return unquoted_item(kept.empty() ? run : kept.append(run));
        ++position_;
        kept.append(run);
        // A bare LF joins the lines; an LF CR pair is dropped whole. NUL bytes
        // are dropped.
        if (byte == '\n' && next_is('\r')) ++position_;
    }
    return unquoted_item(kept);
}

std::string ItemReader::read_item() {
    item_start_ = before_buffer_ + position_;
    struct ItemEnd {
        std::optional<std::size_t>& start;
        ~ItemEnd() { start.reset(); }
    } item_end{item_start_};
    skip_blanks();
    if (!available()) throw RunError{ErrorCode::input_past_end_of_file};
    std::string item = buffer_[position_] == '"' ? read_quoted() : read_unquoted();
    // What ends it: blanks after a closing mark, then a comma, or a CR with
    // the LF right after it. Anything else stays for the next item.
    skip_blanks();
    if (next_is(',')) {
        ++position_;
    } else if (next_is('\r')) {
        ++position_;
        if (next_is('\n')) ++position_;
    }
    return item;
}

}  // namespace tarno::console
