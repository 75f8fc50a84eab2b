/*
 * Moves the main menu's highlight by changing the selection number and repainting the two entries
 * involved. Each arrow handler adjusts current_selection in place, then redraw puts the old entry
 * back in the normal colour and draws the new one blinking. The old entry has to be repainted
 * first, because highlight_selection overwrites previous_selection.
 */
#include "shell/selection.h"

#include "console/dos_colours.h"
#include "shell/main_menu.h"

namespace tarno::shell {

using namespace console::colour;

namespace {

constexpr int normal_colour = light_cyan;
constexpr int highlight_colour = bright_white + blinking;

void redraw(console::Console& console, ProgramState& state) {
    if (state.current_selection != state.previous_selection) unhighlight_previous(console, state);
    highlight_selection(console, state);
}

}  // namespace

void highlight_selection(console::Console& console, ProgramState& state) {
    draw_menu_entry(console, state, state.current_selection, highlight_colour);
    console.set_colours(blue, blue);
    state.previous_selection = state.current_selection;
}

void unhighlight_previous(console::Console& console, const ProgramState& state) {
    if (state.previous_selection == state.current_selection) return;
    draw_menu_entry(console, state, state.previous_selection, normal_colour);
}

void move_up(console::Console& console, ProgramState& state) {
    int& s = state.current_selection;
    if (--s < 1) s = state.entry_count;
    redraw(console, state);
}

void move_down(console::Console& console, ProgramState& state) {
    int& s = state.current_selection;
    if (++s > state.entry_count) s = 1;
    redraw(console, state);
}

void move_left(console::Console& console, ProgramState& state) {
    int& s = state.current_selection;
    s -= 10;
    // A step below 1 is taken back: 15 goes to 5, but 5 would become -5 and stays 5.
    if (s < 1) s += 10;
    redraw(console, state);
}

void move_right(console::Console& console, ProgramState& state) {
    int& s = state.current_selection;
    s += 10;
    // Likewise 5 goes to 15, while 15 would become 25 and stays.
    if (s > slot_count) s -= 10;
    redraw(console, state);
}

}  // namespace tarno::shell
