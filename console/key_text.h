#pragma once
// What poll_key returns for a press from the type-ahead buffer.

#include <string>

#include "machine/key_press.h"

namespace tarno::console {

// One byte for a key with a character code; 0 and the scan code for the
// extended keys that are reported; the empty text for the extended keys that
// are dropped (PgUp, PgDn, Alt with a digit, ...).
std::string key_text(machine::KeyPress press);

}  // namespace tarno::console
