#include "shortest_sequence.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <optional>
#include <stdexcept>
#include <vector>

#include "machine/cp437.h"
#include "machine/terminal/terminal_colours.h"

namespace tarno::bench {

namespace {

using machine::Cell;

struct Sequences {
    std::string cup, setaf, setab, blink, sgr0;
};

std::string capability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    return value;
}

Sequences sequences_of(const std::string& terminal_type) {
    int error = 0;
    if (setupterm(terminal_type.c_str(), STDERR_FILENO, &error) != OK)
        throw std::runtime_error("no terminfo entry for " + terminal_type);
    return {capability("cup"), capability("setaf"), capability("setab"), capability("blink"),
            capability("sgr0")};
}

std::size_t parameterised(const std::string& format, int first, int second = 0) {
    return std::string(tiparm(format.c_str(), first, second)).size();
}

std::size_t glyph_bytes(std::uint8_t character) {
    std::string text;
    machine::append_utf8(text, machine::cp437_glyph(character));
    return text.size();
}

// Bytes that change the terminal's attribute from `from` (none: not known)
// to `to`. Blink can only be switched off by resetting everything.
std::size_t attribute_bytes(const Sequences& terminal, std::optional<std::uint8_t> from,
                            std::uint8_t to) {
    if (from == to) return 0;
    const int foreground = machine::terminal_colour(machine::foreground_of(to));
    const int background = machine::terminal_colour(machine::background_of(to));
    const bool reset = !from || (machine::blinks(*from) && !machine::blinks(to));
    std::size_t bytes = reset && from ? terminal.sgr0.size() : 0;
    if (reset || machine::foreground_of(*from) != machine::foreground_of(to))
        bytes += parameterised(terminal.setaf, foreground);
    if (reset || machine::background_of(*from) != machine::background_of(to))
        bytes += parameterised(terminal.setab, background);
    if (machine::blinks(to) && (reset || !machine::blinks(*from))) bytes += terminal.blink.size();
    return bytes;
}

}  // namespace

std::size_t shortest_sequence_bytes(const machine::ScreenImage& before,
                                    const machine::ScreenImage& after,
                                    const std::string& terminal_type) {
    const Sequences terminal = sequences_of(terminal_type);
    std::size_t total = 0;
    std::optional<std::uint8_t> attribute;
    for (int row = 1; row <= machine::screen_rows; ++row) {
        int cursor_column = 0;  // where the cursor stands on this row; 0: elsewhere
        for (int column = 1; column <= machine::screen_columns; ++column) {
            const Cell& cell = after.at(row, column);
            if (cell == before.at(row, column)) continue;
            if (cursor_column != column) {
                // Rewriting the unchanged cells between is the alternative to a move.
                std::size_t bridge = cursor_column == 0 ? SIZE_MAX : 0;
                std::optional<std::uint8_t> bridged = attribute;
                for (int c = cursor_column; bridge != SIZE_MAX && c > 0 && c < column; ++c) {
                    bridge += attribute_bytes(terminal, bridged, after.at(row, c).attribute) +
                              glyph_bytes(after.at(row, c).character);
                    bridged = after.at(row, c).attribute;
                }
                const std::size_t move = parameterised(terminal.cup, row - 1, column - 1);
                if (bridge < move) {
                    total += bridge;
                    attribute = bridged;
                } else {
                    total += move;
                }
            }
            total +=
                attribute_bytes(terminal, attribute, cell.attribute) + glyph_bytes(cell.character);
            attribute = cell.attribute;
            cursor_column = column + 1;
        }
    }
    return total;
}

}  // namespace tarno::bench
