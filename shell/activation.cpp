#include "shell/activation.h"

#include <algorithm>
#include <string>

#include "console/dos_colours.h"
#include "console/formats.h"
#include "shell/slots.h"
#include "texts/fixed_blocks.h"

namespace tarno::shell {

using namespace console::colour;

namespace {

constexpr std::uint16_t restart_buffer_offset = 0x0100;
constexpr int restart_code_length = 16;

// Centred on the row; a line too long to centre starts at column 1.
void place_centred(console::Console& console, int row, const std::string& line) {
    console.place_cursor(row, std::max(1, console::centred_column(line)));
}

}  // namespace

ActivationLines activation_lines(const std::string& name) {
    return {" Configuring system for " + name, "Reconfiguring " + name + " Autoexec.bat",
            "Reconfiguring " + name + " Config.sys"};
}

void activate_selection(console::Console& console, const ProgramState& state, int slot) {
    // Both copies or neither: a signal to end waits until the restart, which
    // it then replaces.
    const auto held = console.hold_interruptions();
    console.clear_screen();
    const auto [configuring, autoexec_line, config_line] =
        activation_lines(state.slot_names[static_cast<std::size_t>(slot)]);

    place_centred(console, 12, configuring);
    console.set_colours(light_green, blue);
    console.print_text(configuring, true);
    console.set_colours(yellow, blue);
    place_centred(console, 14, autoexec_line);
    console.print_text(autoexec_line, false);
    place_centred(console, 16, config_line);
    console.print_text(config_line, false);
    const std::string autoexec_set = autoexec_set_file(slot);
    const std::string config_set = config_set_file(slot);
    // The pair in force becomes the kept pair, read before anything changes.
    console.switch_files({{autoexec_target, autoexec_set},
                          {config_target, config_set},
                          {kept_autoexec_file, autoexec_target, true},
                          {kept_config_file, config_target, true}});
    warm_restart(console);
}

void warm_restart(console::Console& console) {
    const std::uint16_t segment = console.program_data_segment();
    // Selects the block that the loop's reads draw from, so it has to come first.
    console.select_fixed_block(texts::restart_code_block);
    for (int i = 0; i < restart_code_length; ++i) {
        const auto byte = static_cast<std::uint8_t>(console.read_fixed_integer() & 0xFF);
        // Fills offsets 0x0100 to 0x010F, one byte for each integer read.
        console.poke_byte(segment, static_cast<std::uint16_t>(restart_buffer_offset + i), byte);
    }
    console.call_machine_code(segment, restart_buffer_offset);
    // Reached if the machine code call comes back; a [[noreturn]] function must not run off its
    // end.
    console.end_program();
}

}  // namespace tarno::shell
