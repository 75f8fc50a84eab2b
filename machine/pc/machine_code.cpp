/*
 * Runs a short piece of 8086 code from the memory image, fetching, decoding and executing one
 * instruction at a time. The registers are local variables, so only writes to memory outlast a
 * call. A run ends in a far return, in ResetEntryReached when a far jump leads to the reset entry,
 * or in std::logic_error for unknown code or too many steps.
 */
#include "machine/pc/machine_code.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include "machine/devices/run_end.h"

namespace tarno::machine {

namespace {

// Far more than any routine the program calls; code that runs longer has lost
// its way (a jump onto itself, say).
constexpr int step_limit = 10000;
constexpr unsigned reset_entry = 0xFFFF0;  // FFFF:0000

std::string address_text(std::uint16_t segment, std::uint16_t offset) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X:%04X", segment, offset);
    return text;
}

[[noreturn]] void unknown_instruction(std::string_view bytes, std::uint16_t segment,
                                      std::uint16_t offset) {
    throw std::logic_error("machine code: unknown instruction " + std::string(bytes) + " at " +
                           address_text(segment, offset));
}

std::string byte_text(std::uint8_t byte) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", byte);
    return text;
}

}  // namespace

void run_machine_code(MemoryImage& memory, std::uint16_t segment, std::uint16_t offset,
                      std::uint16_t data_segment) {
    std::uint16_t cs = segment;
    std::uint16_t ip = offset;
    std::uint16_t ax = 0;
    std::uint16_t ds = data_segment;
    // ip is 16 bits wide, so fetching past FFFFh goes on at offset 0 of the same segment.
    const auto fetch = [&] { return memory.peek(cs, ip++); };
    const auto fetch_word = [&] {
        const std::uint16_t word = memory.peek_word(cs, ip);
        ip = static_cast<std::uint16_t>(ip + 2);
        return word;
    };
    for (int step = 0; step < step_limit; ++step) {
        // Kept because fetching moves ip on, while an error names where the instruction began.
        const std::uint16_t at = ip;
        const std::uint8_t opcode = fetch();
        switch (opcode) {
            case 0xB8:  // MOV AX,imm16
                ax = fetch_word();
                break;
            case 0x8E: {  // MOV Sreg,r/m16: only MOV DS,AX
                const std::uint8_t operand = fetch();
                // D8h is 11 011 000 in binary: register mode, DS as the target, AX as the source.
                if (operand != 0xD8) unknown_instruction("8E " + byte_text(operand), cs, at);
                ds = ax;
                break;
            }
            case 0xC7: {  // MOV r/m16,imm16: only a direct address in DS
                const std::uint8_t operand = fetch();
                if (operand != 0x06) unknown_instruction("C7 " + byte_text(operand), cs, at);
                // The address precedes the value in the code. A statement of its own fixes that
                // order, which two fetches among the arguments of one call would not.
                const std::uint16_t target = fetch_word();
                memory.poke_word(ds, target, fetch_word());
                break;
            }
            case 0xEA: {  // JMP ptr16:16
                const std::uint16_t to_offset = fetch_word();
                const std::uint16_t to_segment = fetch_word();
                // Compared as a wrapped linear address, so F000:FFF0 counts as well as FFFF:0000:
                // F0000h + FFF0h = FFFF0h.
                if ((to_segment * 16u + to_offset) % 0x100000 == reset_entry)
                    throw ResetEntryReached{};
                cs = to_segment;
                ip = to_offset;
                break;
            }
            case 0xCB:  // RETF: back to the caller
                // There is no stack here: no return address is popped, the run just ends.
                return;
            default:
                unknown_instruction(byte_text(opcode), cs, at);
        }
    }
    throw std::logic_error("machine code called at " + address_text(segment, offset) + " ran " +
                           std::to_string(step_limit) + " instructions without ending");
}

}  // namespace tarno::machine
