#pragma once
// The PC's 1 MiB of memory, addressed as segment:offset; an address past the
// top wraps to the bottom, and a word's second byte wraps within its segment,
// as on the 8086.

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace tarno::machine {

class MemoryImage {
public:
    static constexpr std::size_t size = 1 << 20;

    // All zero. Throws std::bad_alloc.
    MemoryImage();

    std::uint8_t peek(std::uint16_t segment, std::uint16_t offset) const;
    void poke(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
    std::uint16_t peek_word(std::uint16_t segment, std::uint16_t offset) const;
    void poke_word(std::uint16_t segment, std::uint16_t offset, std::uint16_t value);

private:
    // Zeroed by the host as pages are first touched: most of the megabyte is
    // never looked at, so it costs neither start-up time nor resident memory.
    struct FreeMemory {
        void operator()(std::uint8_t* bytes) const { std::free(bytes); }
    };
    std::unique_ptr<std::uint8_t[], FreeMemory> bytes_;
};

}  // namespace tarno::machine
