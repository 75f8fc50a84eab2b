#pragma once
// The set files of the two slots the tests of the switches from scripts use,
// each with its label line: Standard and Games.

#include <string>

namespace tarno::testing {

inline const std::string standard_config = "*      Standard\r\nFILES=20\r\n";
inline const std::string standard_autoexec = ":      Standard\r\nPATH C:\\DOS\r\n";
inline const std::string games_config = "*      Games\r\nFILES=40\r\n";
inline const std::string games_autoexec = ":      Games\r\nPATH C:\\GAMES\r\n";

}  // namespace tarno::testing
