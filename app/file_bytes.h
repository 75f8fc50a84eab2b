#pragma once
// A whole file of the machine, read through its drives, for the switches
// that look at set files as they are, byte for byte.

#include <optional>
#include <string>
#include <string_view>

#include "machine/dos/drives.h"

namespace tarno::app {

// Nothing when the file is missing; other failures throw DosFailure.
std::optional<std::string> file_bytes(machine::Drives& drives, std::string_view dos_path);

}  // namespace tarno::app
