/*
 * Builds the machine's memory from a profile and routes the program's interrupts to the services.
 * The constructor fills the vector table and the BIOS data area, then either creates the
 * expanded-memory driver or calls leave_out_expanded_memory. Interrupts, peek, poke and execute
 * then share that one memory image.
 */
#include "machine/bios.h"

#include "machine/pc/bios_data_area.h"
#include "machine/pc/interrupt_vectors.h"
#include "machine/pc/keyboard_service.h"
#include "machine/pc/machine_code.h"

namespace tarno::machine {

namespace {

constexpr std::uint16_t data_segment = 0x1000;

}  // namespace

// The profile is kept by reference and must outlive this object. memory_ is declared before dos_,
// so it already exists when dos_ is given it.
Bios::Bios(const Profile& profile, const Drives& drives)
    : profile_(profile), dos_(profile.dos, drives, memory_) {
    fill_vector_table(memory_);
    build_bios_data_area(memory_, profile_.bios);
    if (profile_.ems)
        ems_.emplace(*profile_.ems, memory_);
    else
        leave_out_expanded_memory(memory_);
}

std::uint8_t Bios::peek(std::uint16_t segment, std::uint16_t offset) const {
    return memory_.peek(segment, offset);
}

void Bios::poke(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    memory_.poke(segment, offset, value);
}

std::uint16_t Bios::program_data_segment() const {
    return data_segment;
}

Registers Bios::interrupt(int number, Registers registers) {
    switch (number) {
        case keyboard_interrupt:
            return keyboard_service(memory_, profile_.bios.enhanced_keyboard, registers);
        case dos_interrupt:
            return dos_.call(registers);
        case expanded_memory_interrupt:
            return ems_ ? ems_->call(registers) : registers;
        default:
            return registers;
    }
}

void Bios::execute(std::uint16_t segment, std::uint16_t offset) {
    run_machine_code(memory_, segment, offset, data_segment);
}

}  // namespace tarno::machine
