/*
 * Lays segment:offset addresses over one zeroed block, with words built from two byte accesses so
 * that both share the same wrapping.
 */
#include "machine/pc/memory_image.h"

#include <new>

#include "machine/pc/registers.h"

namespace tarno::machine {

MemoryImage::MemoryImage() : bytes_(static_cast<std::uint8_t*>(std::calloc(size, 1))) {
    if (!bytes_) throw std::bad_alloc();
}

std::uint8_t MemoryImage::peek(std::uint16_t segment, std::uint16_t offset) const {
    // FFFF:0010 is FFFF0h + 10h = 100000h, which the remainder turns into byte 0.
    return bytes_[(segment * 16u + offset) % size];
}

void MemoryImage::poke(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    bytes_[(segment * 16u + offset) % size] = value;
}

std::uint16_t MemoryImage::peek_word(std::uint16_t segment, std::uint16_t offset) const {
    // Low byte first; the cast makes the byte after offset FFFFh the one at offset 0.
    return static_cast<std::uint16_t>(peek(segment, offset) |
                                      peek(segment, static_cast<std::uint16_t>(offset + 1)) << 8);
}

void MemoryImage::poke_word(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
    poke(segment, offset, low_byte(value));
    poke(segment, static_cast<std::uint16_t>(offset + 1), high_byte(value));
}

}  // namespace tarno::machine
