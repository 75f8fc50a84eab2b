#pragma once
// What poll_key returns for a press from the type-ahead buffer.

#include <string>

#include "machine/devices/key_press.h"

namespace tarno::console {

// One byte for a key with a character code; 0 and the scan code for the
// extended keys that are reported; the empty text for the extended keys that
// are dropped (PgUp, PgDn, Alt with a digit, ...).
std::string key_text(machine::KeyPress press);

// F1..F12, alone or with Shift, Ctrl or Alt.
bool is_function_key_scan(std::uint8_t scan_code);

}  // namespace tarno::console
