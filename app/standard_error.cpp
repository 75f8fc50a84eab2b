/*
 * Escapes the message first and adds the newline afterwards, so that the newline still ends the
 * line.
 */
#include "app/standard_error.h"

#include <cstdio>
#include <string>

#include "machine/host/visible_text.h"

namespace tarno::app {

void tell_on_standard_error(std::string_view message) {
    const std::string line = "tarno: " + machine::visible_text(message) + "\n";
    std::fputs(line.c_str(), stderr);
}

}  // namespace tarno::app
