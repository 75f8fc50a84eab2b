#include "machine/profile/profile_nesting.h"

#include <vector>

namespace tarno::machine {

namespace {

class NestingScanner {
public:
    explicit NestingScanner(std::string_view text) : text_(text) {}

    std::optional<NestingPlace> scan() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '"' || c == '\'') {
                skip_string(c);
            } else if (c == '#') {
                while (at_ < text_.size() && text_[at_] != '\n') advance();
            } else if (c == '\n') {
                if (open_.empty()) start_line();
                advance();
            } else if (!in_value_ && open_.empty() && c == '[' && line_blank_) {
                if (!header()) return place_;
            } else if (!step(c)) {
                return place_;
            } else {
                advance();
            }
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') line_blank_ = false;
        }
        return std::nullopt;
    }

private:
    void advance() {
        if (text_[at_] == '\n') {
            ++line_;
            column_ = 1;
        } else if ((static_cast<unsigned char>(text_[at_]) & 0xC0) != 0x80) {
            ++column_;
        }
        ++at_;
    }

    void start_line() {
        in_value_ = false;
        in_key_ = true;
        key_dots_ = 0;
        line_blank_ = true;
    }

    // Whether the level `depth` is allowed; where it is not, its place is kept.
    bool allowed(int depth) {
        if (depth <= deepest_profile_nesting) return true;
        place_ = NestingPlace{line_, column_};
        return false;
    }

    bool starts_with(std::string_view prefix) const {
        return text_.substr(at_).starts_with(prefix);
    }

    // A basic or literal string, one-line or multi-line, up to its closing mark.
    void skip_string(char mark) {
        const std::string_view triple = mark == '"' ? "\"\"\"" : "'''";
        const bool multi_line = starts_with(triple);
        for (std::size_t i = 0; i < (multi_line ? 3u : 1u); ++i) advance();
        while (at_ < text_.size()) {
            if (multi_line ? starts_with(triple) : text_[at_] == mark) {
                for (std::size_t i = 0; i < (multi_line ? 3u : 1u); ++i) advance();
                // A multi-line string may end in up to two more marks of its own.
                while (multi_line && at_ < text_.size() && text_[at_] == mark) advance();
                return;
            }
            if (!multi_line && text_[at_] == '\n') return;
            if (mark == '"' && text_[at_] == '\\' && at_ + 1 < text_.size()) advance();
            advance();
        }
    }

    // [a.b.c] or [[a.b.c]]: its name's parts are the depth of the keys below it.
    bool header() {
        advance();
        if (at_ < text_.size() && text_[at_] == '[') advance();
        int parts = 1;
        while (at_ < text_.size() && text_[at_] != ']' && text_[at_] != '\n') {
            const char c = text_[at_];
            if (c == '"' || c == '\'') {
                skip_string(c);
                continue;
            }
            if (c == '.' && !allowed(++parts)) return false;
            advance();
        }
        table_depth_ = parts;
        in_key_ = false;
        return true;
    }

    // One character outside strings, comments and headers.
    bool step(char c) {
        switch (c) {
            case '.':
                if (in_key_) return allowed(container_depth() + ++key_dots_ + 1);
                return true;
            case '=':
                if (in_key_) {
                    value_depth_ = container_depth() + key_dots_ + 1;
                    in_key_ = false;
                    in_value_ = true;
                }
                return true;
            case '[':
            case '{': {
                if (!in_value_) return true;
                // A key's value lies one below the key; an array's elements one
                // below the array.
                const int depth =
                    open_.empty() || open_.back() == '{' ? value_depth_ : open_depth_.back() + 1;
                open_.push_back(c);
                open_depth_.push_back(depth);
                in_key_ = c == '{';
                key_dots_ = 0;
                return allowed(depth);
            }
            case ']':
            case '}':
                if (!open_.empty()) {
                    open_.pop_back();
                    open_depth_.pop_back();
                }
                in_key_ = false;
                return true;
            case ',':
                in_key_ = !open_.empty() && open_.back() == '{';
                key_dots_ = 0;
                return true;
            default:
                return true;
        }
    }

    // The depth of the table whose keys are read: the last header's, or the
    // innermost inline table's.
    int container_depth() const { return open_.empty() ? table_depth_ : open_depth_.back(); }

    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;
    int column_ = 1;
    bool line_blank_ = true;
    bool in_value_ = false;
    bool in_key_ = true;
    int key_dots_ = 0;
    int table_depth_ = 0;
    int value_depth_ = 0;     // of the value after the last key
    std::vector<char> open_;  // the arrays and inline tables open around the place
    std::vector<int> open_depth_;
    NestingPlace place_;
};

}  // namespace

std::optional<NestingPlace> too_deep_nesting(std::string_view text) {
    return NestingScanner(text).scan();
}

}  // namespace tarno::machine
