/*
 * Prints the prompt over whatever the screen shows and blocks; the clearing waits for the key, so
 * the caller's text stays readable until then.
 */
#include "shell/key_pause.h"

#include <string_view>

#include "console/formats.h"

namespace tarno::shell {

namespace {
constexpr std::string_view pause_prompt = " Press a key to continue ";
}

void key_pause(console::Console& console) {
    console.place_cursor(25, console::centred_column(pause_prompt));
    console.print_text(pause_prompt, false);
    console.wait_for_key();
    console.clear_screen();
}

}  // namespace tarno::shell
