#pragma once
// The 8086's registers as an interrupt call takes and gives them back, and the
// byte halves of a register that the services answer in.

#include <cstdint>

namespace tarno::machine {

struct Registers {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, bp = 0, si = 0, di = 0, flags = 0;
    std::uint16_t ds = 0, es = 0;
    bool operator==(const Registers&) const = default;
};

constexpr std::uint8_t high_byte(std::uint16_t word) {
    return static_cast<std::uint8_t>(word >> 8);
}
constexpr std::uint8_t low_byte(std::uint16_t word) {
    return static_cast<std::uint8_t>(word & 0xFF);
}
constexpr std::uint16_t with_high_byte(std::uint16_t word, std::uint8_t value) {
    return static_cast<std::uint16_t>((word & 0x00FF) | (value << 8));
}
constexpr std::uint16_t with_low_byte(std::uint16_t word, std::uint8_t value) {
    return static_cast<std::uint16_t>((word & 0xFF00) | value);
}

}  // namespace tarno::machine
