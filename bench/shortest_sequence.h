#pragma once
// The baseline of the bytes-per-change figures: the length of the shortest
// sequence that takes a terminal from one screen image to the next, by the
// terminal's own description (terminfo). The cursor is moved only where a run
// of changed cells breaks (unless rewriting the cells between is shorter),
// colours are set only where they change, and each glyph goes out in UTF-8.

#include <cstddef>
#include <string>

#include "machine/screen_image.h"

namespace tarno::bench {

std::size_t shortest_sequence_bytes(const machine::ScreenImage& before,
                                    const machine::ScreenImage& after,
                                    const std::string& terminal_type);

}  // namespace tarno::bench
