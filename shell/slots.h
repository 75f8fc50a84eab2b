#pragma once
// Naming of the configuration slots' set files.

#include <string>

namespace tarno::shell {

// "001".."020".
std::string set_file_suffix(int slot);

// syscfg.0nn and sysexec.0nn.
std::string config_set_file(int slot);
std::string autoexec_set_file(int slot);

}  // namespace tarno::shell
