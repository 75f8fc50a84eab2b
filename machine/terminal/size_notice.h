#pragma once
// The notice that a terminal smaller than 80x25 shows instead of the screen:
// its lines, cut to what the terminal can show.

#include <string>
#include <vector>

namespace tarno::machine {

// The notice for a terminal of `columns` x `rows` (each at least 1), wrapped at
// blanks to the width: no line is wider than `columns`, and there are no more
// lines than `rows` (the first ones, which name the size).
std::vector<std::string> size_notice_lines(int columns, int rows);

}  // namespace tarno::machine
