/*
 * Reads the terminfo entry of a terminal type into a TerminalDescription that holds its own
 * copies. describe_terminal() loads the entry, fills the string fields by way of a table, adds the
 * numbers and flags, and frees the entry before it checks for required strings. with_parameters()
 * later fills in the parameters of a string kept this way.
 */
#include "machine/terminal/terminfo.h"

#include <curses.h>
#include <term.h>  // kept out of other files: it defines macros such as `lines`
#include <unistd.h>

#include <stdexcept>
#include <string>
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
                // Left on the ">", which the loop's own step then passes.
                i = end;
                continue;
            }
        }
        bytes += capability[i];
    }
    return bytes;
}

// tigetstr answers null for a capability the terminal lacks and -1 for a name that is no string
// capability. Both become an empty string, which is how the description says that something is
// missing. The result is a copy, so it outlives the loaded entry.
std::string string_capability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    return without_padding(value);
}

// The string capabilities the screen uses. A required one names what the
// terminal cannot do without it; the screen does without any other.
struct StringCapability {
    const char* name;
    // A pointer to the member lets one loop fill all of the string fields.
    std::string TerminalDescription::*field;
    // Completes the sentence "the terminal type ... cannot ..." in the error; null when the
    // capability may be missing.
    const char* required_for;
};

constexpr const char* optional = nullptr;

// describe_terminal() goes through this table twice, once to fill the fields and once to check the
// required ones, so a new string capability needs only its field and a row here. Moving the cursor
// is the only one required.
constexpr StringCapability string_capabilities[] = {
    {"cup", &TerminalDescription::move_cursor, "place the cursor"},
    {"hpa", &TerminalDescription::move_to_column, optional},
    {"cuf", &TerminalDescription::move_right, optional},
    {"cr", &TerminalDescription::to_line_start, optional},
    {"clear", &TerminalDescription::clear_whole_screen, optional},
    {"el", &TerminalDescription::clear_to_line_end, optional},
    {"rep", &TerminalDescription::repeat_character, optional},
    {"sgr0", &TerminalDescription::reset_attributes, optional},
    {"op", &TerminalDescription::default_colours, optional},
    {"setaf", &TerminalDescription::foreground, optional},
    {"setab", &TerminalDescription::background, optional},
    {"bold", &TerminalDescription::bold, optional},
    {"blink", &TerminalDescription::blink, optional},
    {"smul", &TerminalDescription::underline, optional},
    {"rev", &TerminalDescription::reverse, optional},
    {"smacs", &TerminalDescription::enter_line_drawing, optional},
    {"rmacs", &TerminalDescription::exit_line_drawing, optional},
    {"enacs", &TerminalDescription::enable_line_drawing, optional},
    {"acsc", &TerminalDescription::line_drawing_pairs, optional},
    {"civis", &TerminalDescription::hide_cursor, optional},
    {"cnorm", &TerminalDescription::show_cursor, optional},
    {"Ss", &TerminalDescription::cursor_shape, optional},
    {"Se", &TerminalDescription::cursor_shape_reset, optional},
    {"smcup", &TerminalDescription::enter_alternate_screen, optional},
    {"rmcup", &TerminalDescription::exit_alternate_screen, optional},
    {"smkx", &TerminalDescription::keypad_application, optional},
    {"rmkx", &TerminalDescription::keypad_normal, optional},
    {"rmam", &TerminalDescription::automargin_off, optional},
    {"smam", &TerminalDescription::automargin_on, optional},
    {"bel", &TerminalDescription::ring_bell, optional},
};

// Why setupterm refused the type, from its status.
std::string setup_failure(const std::string& type, int status) {
    // Not used for a hardcopy terminal, whose type is known but cannot serve as a screen.
    const std::string named = "unknown terminal type \"" + type + "\"";
    switch (status) {
        case 1:
            return "the terminal type \"" + type + "\" is a hardcopy terminal (see TERM)";
        case 0:
            return named + ": terminfo has no entry for it, or too little (see TERM)";
        case -1:
            return named + ": no terminfo database was found (see TERMINFO)";
        default:
            return named + ": setupterm answered " + std::to_string(status) + " (see TERM)";
    }
}

}  // namespace

// Throws std::runtime_error for an empty type, for one that setupterm refuses, and for one without
// a required string.
TerminalDescription describe_terminal(const std::string& type) {
    if (type.empty()) throw std::runtime_error("unknown terminal type \"\" (TERM is not set)");
    int status = 0;
    // Given a place for the status, setupterm returns its failure; with a null pointer there it
    // would print a message and end the program.
    if (setupterm(type.c_str(), STDOUT_FILENO, &status) != OK)
        throw std::runtime_error(setup_failure(type, status));
    TerminalDescription terminal;
    terminal.type = type;
    for (const StringCapability& capability : string_capabilities)
        terminal.*capability.field = string_capability(capability.name);
    const int colours = tigetnum("colors");
    // Has to follow the loop that fills the two colour strings. A count without both of them is
    // ignored, since the colours could not be set: an entry with 256 colours but no setab does not
    // get its count recorded.
    if (colours > 0 && !terminal.foreground.empty() && !terminal.background.empty())
        terminal.colours = colours;
    // tigetflag answers 0 for an absent flag and -1 for a name that is no flag, so a plain test
    // for non-zero would take -1 as set.
    terminal.automargin = tigetflag("am") > 0;
    terminal.wrap_pending = tigetflag("xenl") > 0;
    terminal.always_utf8 = tigetnum("U8") == 1;
    terminal.back_colour_erase = tigetflag("bce") > 0;
    // Freed before the check below, which may throw and would otherwise leave the entry allocated.
    // The strings were copied by then.
    del_curterm(cur_term);
    for (const StringCapability& capability : string_capabilities) {
        if (capability.required_for && (terminal.*capability.field).empty())
            throw std::runtime_error("the terminal type \"" + type + "\" cannot " +
                                     capability.required_for + " (see TERM)");
    }
    return terminal;
}

// Both numbers are passed even when the capability uses only the first. A cup of
// "\x1b[%i%p1%d;%p2%dH" with 4 and 9 gives "\x1b[5;10H", because %i adds one to each. A missing
// capability gives no bytes.
std::string with_parameters(const std::string& capability, int first, int second) {
    if (capability.empty()) return {};
    const char* filled = tiparm(capability.c_str(), first, second);
    // tiparm returns a buffer of its own that a later call may overwrite, so the result is copied
    // into a string; a null answer becomes an empty one.
    return filled ? filled : "";
}

}  // namespace tarno::machine
