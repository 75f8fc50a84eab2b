#pragma once
// What a terminal type's terminfo entry says about the capabilities the screen
// uses, read once at start; and the filling in of their parameters.

#include <string>

namespace tarno::machine {

// Each string is empty where the entry lacks the capability.
struct TerminalDescription {
    std::string type;                    // TERM, the entry's name
    std::string move_cursor;             // cup
    std::string move_to_column;          // hpa
    std::string move_right;              // cuf, by a count
    std::string to_line_start;           // cr
    std::string clear_whole_screen;      // clear, which also homes the cursor
    std::string clear_to_line_end;       // el
    std::string repeat_character;        // rep: a character, then how many times in all
    std::string reset_attributes;        // sgr0
    std::string default_colours;         // op
    std::string foreground;              // setaf
    std::string background;              // setab
    std::string bold;                    // bold
    std::string blink;                   // blink
    std::string underline;               // smul
    std::string reverse;                 // rev
    std::string enter_line_drawing;      // smacs
    std::string exit_line_drawing;       // rmacs
    std::string enable_line_drawing;     // enacs
    std::string line_drawing_pairs;      // acsc: a vt100 letter, the terminal's character, ...
    std::string hide_cursor;             // civis
    std::string show_cursor;             // cnorm
    std::string cursor_shape;            // Ss (DECSCUSR), by a shape number
    std::string cursor_shape_reset;      // Se
    std::string enter_alternate_screen;  // smcup
    std::string exit_alternate_screen;   // rmcup
    std::string keypad_application;      // smkx
    std::string keypad_normal;           // rmkx
    std::string automargin_off;          // rmam
    std::string automargin_on;           // smam
    std::string ring_bell;               // bel
    int colours = 0;                     // colors; 0 without setaf and setab
    bool automargin = false;             // am: writing the last column wraps
    bool wrap_pending = false;           // xenl: ... only at the next character
    bool always_utf8 = false;            // U8: UTF-8 whatever the locale
    bool back_colour_erase = false;      // bce: erased cells take the background set
};

// Throws std::runtime_error, saying why, when the type has no usable terminfo
// entry or lacks a capability the screen cannot do without (cup).
TerminalDescription describe_terminal(const std::string& type);

// The capability with its parameters filled in.
std::string with_parameters(const std::string& capability, int first, int second = 0);

}  // namespace tarno::machine
