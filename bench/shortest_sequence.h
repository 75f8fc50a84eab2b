#pragma once
// The baseline of the bytes-per-frame figures: the length of the shortest byte
// sequence that takes a terminal from one screen image to the next with the
// capabilities its terminfo entry offers, computed by a dynamic programme over
// each row's cells. The sequence may move the cursor (cup, home, hpa, cuf,
// cuf1, cub, cub1, cr, line feed, cud, vpa, and the automatic margin), write
// glyphs in UTF-8, repeat the last one where it is a single byte (rep), erase cells (ech, el; in
// the current background where the terminal has bce) and set its colours with one combined SGR
// where the entry's codes are all of the ESC [ ... m form. A blank looks the same whatever its
// foreground and blink, so such a cell need not be written. The colours are those of a
// sixteen-colour terminal. Rows are written from the top down, and each row from the left; the
// terminal's pen at the start is the given attribute's (where none is given, the most
// favourable one), its cursor is not known.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "machine/devices/screen_image.h"

namespace tarno::bench {

// Throws std::runtime_error when the type has no terminfo entry.
std::size_t shortest_sequence_bytes(const machine::ScreenImage& before,
                                    const machine::ScreenImage& after,
                                    const std::string& terminal_type,
                                    std::optional<std::uint8_t> start_pen = std::nullopt);

}  // namespace tarno::bench
