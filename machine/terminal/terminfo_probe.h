#pragma once
// Questions to the terminfo entry of a terminal type before curses starts.

namespace tarno::machine {

// Whether the entry says the terminal always takes UTF-8 (the U8 capability),
// whatever the locale.
bool terminal_takes_utf8(const char* type);

}  // namespace tarno::machine
