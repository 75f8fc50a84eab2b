#include "machine/terminal/terminfo.h"

#include <curses.h>
#include <term.h>  // kept out of other files: it defines macros such as `lines`
#include <unistd.h>

#include <stdexcept>
#include <string_view>

namespace tarno::machine {

namespace {

// Padding ("$<5>", a delay for the slow terminals of old) is not sent: terminals
// of today take bytes at any speed.
std::string without_padding(std::string_view capability) {
    std::string bytes;
    for (std::size_t i = 0; i < capability.size(); ++i) {
        if (capability.substr(i, 2) == "$<") {
            const std::size_t end = capability.find('>', i);
            if (end != std::string_view::npos &&
                capability.find_first_not_of("0123456789.*/", i + 2) == end) {
                i = end;
                continue;
            }
        }
        bytes += capability[i];
    }
    return bytes;
}

std::string string_capability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    return without_padding(value);
}

}  // namespace

TerminalDescription describe_terminal(const std::string& type) {
    int status = 0;
    if (type.empty() || setupterm(type.c_str(), STDOUT_FILENO, &status) != OK) {
        throw std::runtime_error("unknown terminal type \"" + type + "\" (see TERM)");
    }
    TerminalDescription terminal;
    terminal.type = type;
    terminal.move_cursor = string_capability("cup");
    terminal.move_to_column = string_capability("hpa");
    terminal.move_right = string_capability("cuf");
    terminal.to_line_start = string_capability("cr");
    terminal.clear_whole_screen = string_capability("clear");
    terminal.clear_to_line_end = string_capability("el");
    terminal.repeat_character = string_capability("rep");
    terminal.reset_attributes = string_capability("sgr0");
    terminal.default_colours = string_capability("op");
    terminal.foreground = string_capability("setaf");
    terminal.background = string_capability("setab");
    terminal.bold = string_capability("bold");
    terminal.blink = string_capability("blink");
    terminal.underline = string_capability("smul");
    terminal.reverse = string_capability("rev");
    terminal.enter_line_drawing = string_capability("smacs");
    terminal.exit_line_drawing = string_capability("rmacs");
    terminal.enable_line_drawing = string_capability("enacs");
    terminal.line_drawing_pairs = string_capability("acsc");
    terminal.hide_cursor = string_capability("civis");
    terminal.show_cursor = string_capability("cnorm");
    terminal.cursor_shape = string_capability("Ss");
    terminal.cursor_shape_reset = string_capability("Se");
    terminal.enter_alternate_screen = string_capability("smcup");
    terminal.exit_alternate_screen = string_capability("rmcup");
    terminal.keypad_application = string_capability("smkx");
    terminal.keypad_normal = string_capability("rmkx");
    terminal.automargin_off = string_capability("rmam");
    terminal.automargin_on = string_capability("smam");
    terminal.ring_bell = string_capability("bel");
    const int colours = tigetnum("colors");
    if (colours > 0 && !terminal.foreground.empty() && !terminal.background.empty())
        terminal.colours = colours;
    terminal.automargin = tigetflag("am") > 0;
    terminal.wrap_pending = tigetflag("xenl") > 0;
    terminal.always_utf8 = tigetnum("U8") == 1;
    terminal.back_colour_erase = tigetflag("bce") > 0;
    del_curterm(cur_term);
    return terminal;
}

std::string with_parameters(const std::string& capability, int first, int second) {
    if (capability.empty()) return {};
    const char* filled = tiparm(capability.c_str(), first, second);
    return filled ? filled : "";
}

}  // namespace tarno::machine
