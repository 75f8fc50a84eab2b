#include "shell/main_menu.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437_bytes.h"
#include "console/dos_colours.h"
#include "console/formats.h"
#include "console/version.h"
#include "shell/dispatch.h"
#include "shell/double_frame.h"
#include "shell/menu_file.h"
#include "shell/selection.h"

namespace tarno::shell {

namespace {

using namespace console::colour;
namespace glyph = console::cp437;

constexpr std::string_view header_lines[4] = {
    "Tarno Software Workshop",
    "T A R N O   boot configuration manager",
    "Tarno version " TARNO_VERSION,
    "Pick a configuration and press F10 to boot it",
};
constexpr std::string_view selection_prompt = " m a k e  y o u r  s e l e c t i o n : ";
constexpr std::string_view entry_format = "###";
// The width within which draw_menu_entry centres a slot's name, counted from just after the \")
// \".
constexpr int name_field_width = 27;
constexpr int keyboard_flush_keys = 9;

void draw_header_frame(console::Console& console) {
    console.set_colours(light_cyan, blue);
    console.place_cursor(1, 1);
    console.print_text(frame_top_line(), false);
    // The cursor is placed once, at row 1: every line fills 80 columns, so the next print starts
    // on the following row. A shorter line would break the frame.
    for (int row = 2; row <= 5; ++row) draw_frame_side_row(console);
    console.print_text(frame_bottom_line(), false);
}

void draw_header_lines(console::Console& console) {
    console.set_colours(yellow, blue);
    for (int k = 1; k <= 4; ++k) {
        // Header line k belongs on row k + 1, inside the side rows 2 to 5 that draw_header_frame
        // has already drawn; the frame must therefore come first.
        console.place_cursor(k + 1, console::centred_column(header_lines[k - 1]));
        console.print_text(header_lines[k - 1], true);
    }
}

void flush_keyboard(console::Console& console) {
    // The keys' values are dropped. At most nine waiting keys are discarded; a tenth would stay in
    // the buffer.
    for (int i = 0; i < keyboard_flush_keys; ++i) console.poll_key();
}

// One legend piece: blanks in 7 on 1 up to its column, then its text.
struct LegendPiece {
    int column;
    // A view, not a copy: the text must outlive the drawing of the row.
    std::string_view text;
    int foreground;
};

constexpr int frame = white, key_name = light_red, word = yellow;

// A row of the legend's boxes: the corner, four times six lines and a joint,
// then `last_run` lines and the other corner.
std::string box_line(char left, char joint, char right, int last_run) {
    // With last_run 6 the line is 1 + 4 * 7 + 6 + 1 = 36 characters, columns 1 to 36; with 7 it is
    // 37, columns 44 to 80. The joints fall on the columns listed in draw_legend_box_row, so the
    // two must change together.
    const std::string six(6, glyph::double_horizontal);
    std::string line(1, left);
    for (int i = 0; i < 4; ++i) line += six + joint;
    return line + std::string(static_cast<std::size_t>(last_run), glyph::double_horizontal) + right;
}

// The pieces in column order, each after blanks in 7 on 1; leaves 7 on 1.
void draw_legend_row(console::Console& console, int row, std::span<const LegendPiece> pieces) {
    console.place_cursor(row, 1);
    for (const LegendPiece& piece : pieces) {
        // The colours are set before the tab because the blanks it writes take the colours in
        // force.
        console.set_colours(frame, blue);
        console.tab_to(piece.column);
        console.set_colours(piece.foreground, blue);
        console.print_text(piece.text, false);
    }
    console.set_colours(frame, blue);
}

// Rows 22 to 24: the box sides, with the row's own pieces between them.
void draw_legend_box_row(console::Console& console, int row,
                         std::initializer_list<LegendPiece> inside) {
    static constexpr int sides[] = {1, 8, 15, 22, 29, 36, 44, 51, 58, 65, 72, 80};
    std::vector<LegendPiece> pieces(inside);
    // The sides go in after the row's own pieces, so the sort below is what puts them in printing
    // order: row 22 becomes 1, 4, 8, 11 and so on.
    for (int side : sides) pieces.push_back({side, glyph::as_text(glyph::double_vertical), frame});
    std::sort(pieces.begin(), pieces.end(),
              [](const LegendPiece& a, const LegendPiece& b) { return a.column < b.column; });
    draw_legend_row(console, row, pieces);
}

}  // namespace

void draw_key_legend(console::Console& console) {
    console.place_cursor(20, 35);
    console.set_colours(word, console::colour::blue);
    console.print_text("num pad only", false);

    // Kept in named strings because the pieces below hold views of them; a temporary would be gone
    // before the row is drawn.
    const std::string top_left =
        box_line(glyph::double_top_left, glyph::double_tee_down, glyph::double_top_right, 6);
    const std::string top_right =
        box_line(glyph::double_top_left, glyph::double_tee_down, glyph::double_top_right, 7);
    // \"GET\" takes columns 39 to 41, in the gap between the left boxes, which end at 36, and the
    // right ones, which start at 44.
    const LegendPiece top[] = {{1, top_left, frame}, {39, "GET", word}, {44, top_right, frame}};
    draw_legend_row(console, 21, top);

    draw_legend_box_row(console, 22,
                        {{4, "F1", key_name},
                         {11, "F2", key_name},
                         {18, "F3", key_name},
                         {25, "F4", key_name},
                         {32, "F5", key_name},
                         {40, glyph::as_text(glyph::arrow_up), word},
                         {47, "F6", key_name},
                         {54, "F7", key_name},
                         {61, "F8", key_name},
                         {68, "F9", key_name},
                         {75, "F10", key_name}});

    const std::string bottom_left =
        box_line(glyph::double_bottom_left, glyph::double_tee_up, glyph::double_bottom_right, 6);
    const std::string bottom_right =
        box_line(glyph::double_bottom_left, glyph::double_tee_up, glyph::double_bottom_right, 7);
    const LegendPiece bottom[] = {{1, bottom_left, frame}, {44, bottom_right, frame}};
    draw_legend_row(console, 25, bottom);

    draw_legend_box_row(console, 23,
                        {{12, glyph::as_text(glyph::check_mark), word},
                         {17, "edit", word},
                         {24, "hard", word},
                         {39, glyph::as_text(glyph::arrow_left), word},
                         {41, glyph::as_text(glyph::arrow_right), word},
                         {53, "make", word},
                         {60, "make", word},
                         {67, "get", word}});
    draw_legend_box_row(console, 24,
                        {{3, "DOS", word},
                         {11, "env", word},
                         {17, "cfgs", word},
                         {24, "ware", word},
                         {31, "help", word},
                         {40, glyph::as_text(glyph::arrow_down), word},
                         {46, "info", word},
                         {53, "auto", word},
                         {60, "cfg", word},
                         {67, "path", word},
                         {75, "BOOT", word}});
}

void draw_menu_entry(console::Console& console, const ProgramState& state, int n, int foreground) {
    console.set_colours(foreground, 1);
    if (n <= 10) {
        console.place_cursor(n + 9, 5);
    } else {
        console.place_cursor(n - 1, 45);
    }
    console.print_formatted(entry_format, n, false);
    console.print_text(") ", false);
    const std::string& name = state.slot_names[static_cast<std::size_t>(n)];
    const long long blanks =
        console::round_half_even((name_field_width - static_cast<double>(name.size())) / 2.0);
    if (blanks >= 1) console.print_text(std::string(static_cast<std::size_t>(blanks), ' '), false);
    console.print_text(name, true);
}

void build_main_menu(console::Console& console, ProgramState& state,
                     const FunctionTable& functions) {
    // Blue on blue, so the clearing below leaves a plain blue screen for the frame and the
    // entries.
    console.set_colours(1, 1);
    read_menu_file(console, state);
    console.clear_screen();
    draw_header_frame(console);
    draw_header_lines(console);
    draw_key_legend(console);
    console.place_cursor(8, console::centred_column(selection_prompt));
    console.print_text(selection_prompt, true);
    console.set_colours(1, 1);
    flush_keyboard(console);
    // Set before the highlight, which goes by the state, and on every build, so a selection made
    // before a function key ran is not kept.
    state.current_selection = 1;
    for (int n = 1; n <= state.entry_count; ++n) draw_menu_entry(console, state, n, 11);
    highlight_selection(console, state);
    // Comes after the names and the selection are set, since the arrow handlers work on this same
    // state.
    arm_key_events(console, state, functions);
    // Waits here for key events; the way on is an exception thrown by a handler, not a return.
    console.idle();
}

}  // namespace tarno::shell
