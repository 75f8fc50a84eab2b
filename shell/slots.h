#pragma once
// Naming of the configuration slots' set files.

#include <string>
#include <string_view>

namespace tarno::shell {

// "001".."020".
std::string set_file_suffix(int slot);

// syscfg.0nn and sysexec.0nn.
std::string config_set_file(int slot);
std::string autoexec_set_file(int slot);

// The start-up files that a switch replaces.
inline constexpr std::string_view config_target = "c:\\config.sys";
inline constexpr std::string_view autoexec_target = "c:\\autoexec.bat";
// The pair a switch replaced, kept in the program's directory for an undo.
inline constexpr std::string_view kept_config_file = "config.prv";
inline constexpr std::string_view kept_autoexec_file = "autoexec.prv";

}  // namespace tarno::shell
