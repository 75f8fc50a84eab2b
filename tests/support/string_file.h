#pragma once
// A DOS file held in memory, for what reads a source file: a copy into a drive,
// a replacement staged. It reads its text from the current position; writes,
// truncation and flushes do nothing.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <utility>

#include "machine/dos/dos_file.h"

namespace tarno::testing {

class StringFile : public machine::DosFile {
public:
    explicit StringFile(std::string text) : text_(std::move(text)) {}
    std::size_t read(std::span<std::uint8_t> buffer) override {
        if (position_ >= text_.size()) return 0;  // at or past the end, as after a seek
        const std::size_t count = std::min(buffer.size(), text_.size() - position_);
        std::copy_n(text_.begin() + static_cast<std::ptrdiff_t>(position_), count, buffer.begin());
        position_ += count;
        return count;
    }
    void write(std::span<const std::uint8_t>) override {}
    std::uint64_t size() override { return text_.size(); }
    void seek(std::uint64_t position) override { position_ = position; }
    void truncate(std::uint64_t) override {}
    void flush() override {}
    std::time_t modified() override { return 0; }

private:
    std::string text_;
    std::size_t position_ = 0;
};

}  // namespace tarno::testing
