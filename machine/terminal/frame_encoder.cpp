#include "machine/terminal/frame_encoder.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

#include "machine/host/cp437.h"
#include "machine/terminal/line_glyphs.h"

namespace tarno::machine {

namespace {

constexpr Cell blank{};

// Rows are compared as bytes: a cell is its two bytes.
static_assert(std::has_unique_object_representations_v<Cell>);

bool is_blank(const Cell& cell) {
    return cell == blank;
}

constexpr std::string_view designate_ascii = "\x1b(B";

// The first column from `column` on where the rows differ; past the end if none.
int next_change(const Cell* image_row, const Cell* shown_row, int column) {
    int at = column - 1;
    constexpr int cells_at_once = 4;  // compared as one word
    while (at + cells_at_once <= screen_columns &&
           std::memcmp(image_row + at, shown_row + at, cells_at_once * sizeof(Cell)) == 0)
        at += cells_at_once;
    while (at < screen_columns && image_row[at] == shown_row[at]) ++at;
    return at + 1;
}

// What a blank shows of a pen: not its blink, and unless it is reversed,
// neither its foreground nor bold.
template <class Pen>
Pen blank_look(Pen pen) {
    pen.blink = false;
    if (pen.reverse) return pen;
    if (pen.foreground != -1) pen.foreground = 0;
    pen.bold = false;
    return pen;
}

}  // namespace

int cursor_shape_number(CursorShape shape) {
    return shape == CursorShape::insert ? 2 : 4;
}

FrameEncoder::FrameEncoder(TerminalDescription terminal, TerminalForm form)
    : terminal_(std::move(terminal)), form_(form), moves_(terminal_) {
    // Every glyph and colour is worked out once: a full frame has 2,000 cells.
    for (int byte = 0; byte < 256; ++byte) {
        Glyph& glyph = glyphs_[static_cast<std::size_t>(byte)];
        const auto character = static_cast<std::uint8_t>(byte);
        if (form_.glyphs == GlyphSet::unicode) {
            append_utf8(glyph.bytes, cp437_glyph(character));
        } else if (const char set = line_drawing_character(line_drawing_letter(character))) {
            glyph.bytes = set;
            glyph.line_drawing = true;
        } else {
            glyph.bytes = ascii_look_alike(character);
        }
    }
    for (int attribute = 0; attribute < 256; ++attribute)
        pens_[static_cast<std::size_t>(attribute)] =
            pen_of_attribute(static_cast<std::uint8_t>(attribute));
    for (std::size_t byte = 0; byte < 256; ++byte) blanks_[byte] = glyphs_[byte].bytes == " ";
    for (std::size_t attribute = 0; attribute < 256; ++attribute) {
        std::size_t same = 0;
        while (blank_look(pens_[same]) != blank_look(pens_[attribute])) ++same;
        blank_attributes_[attribute] = static_cast<std::uint8_t>(same);
    }
    // rep writes a character and repeats it: what follows the character
    // repeats it.
    for (int more = 1; more < screen_columns && !terminal_.repeat_character.empty(); ++more) {
        const std::string repeated = with_parameters(terminal_.repeat_character, 'x', more + 1);
        if (!repeated.starts_with('x')) break;
        repeats_[static_cast<std::size_t>(more)] = repeated.substr(1);
    }
    for (int colour = 0; colour < 16; ++colour) {
        foregrounds_[static_cast<std::size_t>(colour)] =
            with_parameters(terminal_.foreground, colour);
        backgrounds_[static_cast<std::size_t>(colour)] =
            with_parameters(terminal_.background, colour);
    }
}

void FrameEncoder::forget() {
    shown_.reset();
    state_ = State{};
    cursor_known_ = false;
}

FrameEncoder::Pen FrameEncoder::pen_of_attribute(std::uint8_t attribute) const {
    Pen pen;
    const int foreground = foreground_of(attribute);
    const int background = background_of(attribute);
    if (blinks(attribute)) {
        pen.blink = true;
        pen.underline = form_.underline_blink;
    }
    switch (form_.depth) {
        case ColourDepth::sixteen:
            // Light grey on black, the DOS default, is the terminal's own default.
            if (foreground != 7 || background != 0) {
                pen.foreground = terminal_colour(foreground);
                pen.background = terminal_colour(background);
            }
            break;
        case ColourDepth::eight:
            pen.bold = foreground >= 8;
            if ((foreground & 7) != 7 || background != 0) {
                pen.foreground = terminal_colour(foreground & 7);
                pen.background = terminal_colour(background);
            }
            break;
        case ColourDepth::monochrome:
            pen.bold = foreground >= 8;
            pen.reverse = background != 0;
            break;
    }
    return pen;
}

FrameEncoder::Pen FrameEncoder::pen_of(const Cell& cell) const {
    Pen pen = pens_[cell.attribute];
    pen.line_drawing = glyphs_[cell.character].line_drawing;
    return pen;
}

bool FrameEncoder::draws(const Pen& pen, const Cell& cell) const {
    const Pen own = pen_of(cell);
    return own == pen || (blanks_[cell.character] && blank_look(own) == blank_look(pen));
}

Cell FrameEncoder::look_of(const Cell& cell) const {
    return blanks_[cell.character] ? Cell{' ', blank_attributes_[cell.attribute]} : cell;
}

FrameEncoder::Pen FrameEncoder::pen_for(const Cell& cell) const {
    return state_.pen_known && draws(state_.pen, cell) ? state_.pen : pen_of(cell);
}

void FrameEncoder::take_row(const ScreenImage& image, int row) {
    const Cell* given = &image.at(row, 1);
    Cell* kept = &image_.at(row, 1);
    if (std::memcmp(given, kept, sizeof(Cell) * screen_columns) == 0) return;
    std::copy(given, given + screen_columns, kept);
    Cell* look = &look_.at(row, 1);
    for (int c = 0; c < screen_columns; ++c) look[c] = look_of(given[c]);
}

void FrameEncoder::append_merged(std::string& out, const std::string& sequences) const {
    std::string parameters;
    bool open = false;
    const auto close = [&] {
        if (!open) return;
        out += "\x1b[";
        out += parameters;
        out += 'm';
        parameters.clear();
        open = false;
    };
    for (std::size_t i = 0; i < sequences.size();) {
        if (sequences.compare(i, 2, "\x1b[") == 0) {
            const std::size_t end = sequences.find_first_not_of("0123456789;", i + 2);
            if (end != std::string::npos && sequences[end] == 'm') {
                if (open) parameters += ';';
                parameters.append(sequences, i + 2, end - i - 2);
                open = true;
                i = end + 1;
                continue;
            }
        }
        close();
        out += sequences[i++];
    }
    close();
}

void FrameEncoder::append_reset(std::string& out) {
    // With Unicode glyphs nothing but the reset itself switches the character
    // set, so once a reset has gone out its designation of ASCII is left off.
    const std::string& reset = terminal_.reset_attributes;
    if (form_.glyphs == GlyphSet::unicode && state_.pen_known && reset.starts_with(designate_ascii))
        out.append(reset, designate_ascii.size());
    else
        out += reset;
    // Most terminals leave the line-drawing set with the reset; where the reset
    // does not say so, it is left by its own sequence.
    const std::string& exit_set = terminal_.exit_line_drawing;
    if (!exit_set.empty() && terminal_.reset_attributes.find(exit_set) == std::string::npos &&
        (!state_.pen_known || state_.pen.line_drawing))
        out += exit_set;
    state_.pen = Pen{};
    state_.pen_known = true;
}

void FrameEncoder::append_pen(std::string& frame, const Pen& pen) {
    if (state_.pen_known && state_.pen == pen) return;
    // Gathered first: the codes go out as one sequence where they can.
    std::string out;
    const Pen& now = state_.pen;
    const bool to_default_colours = (pen.foreground == -1 && now.foreground != -1) ||
                                    (pen.background == -1 && now.background != -1);
    // Attributes are switched off only by resetting them all.
    if (!state_.pen_known || (now.bold && !pen.bold) || (now.blink && !pen.blink) ||
        (now.underline && !pen.underline) || (now.reverse && !pen.reverse) ||
        (to_default_colours && terminal_.default_colours.empty()))
        append_reset(out);
    Pen& set = state_.pen;
    if (pen.bold && !set.bold) out += terminal_.bold;
    if (pen.blink && !set.blink) out += terminal_.blink;
    if (pen.underline && !set.underline) out += terminal_.underline;
    if (pen.reverse && !set.reverse) out += terminal_.reverse;
    if ((pen.foreground == -1 && set.foreground != -1) ||
        (pen.background == -1 && set.background != -1)) {
        out += terminal_.default_colours;
        set.foreground = set.background = -1;
    }
    if (pen.foreground != set.foreground)
        out += foregrounds_[static_cast<std::size_t>(pen.foreground)];
    if (pen.background != set.background)
        out += backgrounds_[static_cast<std::size_t>(pen.background)];
    if (pen.line_drawing != set.line_drawing)
        out += pen.line_drawing ? terminal_.enter_line_drawing : terminal_.exit_line_drawing;
    set = pen;
    append_merged(frame, out);
}

std::optional<std::uint8_t> FrameEncoder::pen_attribute() const {
    if (!state_.pen_known) return std::nullopt;
    for (std::size_t attribute = 0; attribute < pens_.size(); ++attribute) {
        Pen pen = pens_[attribute];
        pen.line_drawing = state_.pen.line_drawing;
        if (pen == state_.pen) return static_cast<std::uint8_t>(attribute);
    }
    return std::nullopt;
}

void FrameEncoder::move_to(std::string& out, const ScreenImage& image, int row, int column) {
    if (state_.row == row && state_.column == column) return;
    // Each move the terminal offers is measured, and the shortest appended.
    enum class Move {
        to_cell,
        to_column,
        right,
        line_start_then_right,
        down_then_column,
        down_then_line_start_then_right,
    } best = Move::to_cell;
    std::size_t best_size = moves_.to(row, column).size();
    const auto consider = [&](Move move, std::size_t size, bool offered) {
        if (offered && size < best_size) {
            best = move;
            best_size = size;
        }
    };
    if (state_.row == row && state_.column != 0) {
        const std::size_t to_column = moves_.to_column(column).size();
        consider(Move::to_column, to_column, to_column > 0);
        if (column > state_.column) {
            const std::size_t right = moves_.right(column - state_.column).size();
            consider(Move::right, right, right > 0);
            if (bridge_to(out, image, row, column, best_size)) return;
        } else {
            const std::size_t right = column > 1 ? moves_.right(column - 1).size() : 0;
            consider(Move::line_start_then_right, terminal_.to_line_start.size() + right,
                     !terminal_.to_line_start.empty() && (column == 1 || right > 0));
        }
    }
    // To the row below by a line feed, which scrolls only from the bottom row;
    // the column is set after it, whether or not the terminal's output
    // settings return the carriage with it.
    if (state_.row + 1 == row && state_.column != 0) {
        const std::size_t to_column = moves_.to_column(column).size();
        consider(Move::down_then_column, 1 + to_column, to_column > 0);
        const std::size_t right = column > 1 ? moves_.right(column - 1).size() : 0;
        consider(Move::down_then_line_start_then_right, 1 + terminal_.to_line_start.size() + right,
                 !terminal_.to_line_start.empty() && (column == 1 || right > 0));
    }
    switch (best) {
        case Move::to_cell:
            out += moves_.to(row, column);
            break;
        case Move::to_column:
            out += moves_.to_column(column);
            break;
        case Move::right:
            out += moves_.right(column - state_.column);
            break;
        case Move::line_start_then_right:
            out += terminal_.to_line_start;
            if (column > 1) out += moves_.right(column - 1);
            break;
        case Move::down_then_column:
            out += '\n';
            out += moves_.to_column(column);
            break;
        case Move::down_then_line_start_then_right:
            out += '\n';
            out += terminal_.to_line_start;
            if (column > 1) out += moves_.right(column - 1);
            break;
    }
    state_.row = row;
    state_.column = column;
}

bool FrameEncoder::bridge_to(std::string& out, const ScreenImage& image, int row, int column,
                             std::size_t move_size) {
    // The cells between are shown already: rewritten in the pen that is set,
    // they move the cursor too.
    if (!state_.pen_known || static_cast<std::size_t>(column - state_.column) >= move_size)
        return false;
    std::size_t size = 0;
    for (int c = state_.column; c < column; ++c) {
        const Cell& cell = image.at(row, c);
        if (!draws(state_.pen, cell)) return false;
        size += glyphs_[cell.character].bytes.size();
    }
    if (size >= move_size) return false;
    for (int c = state_.column; c < column; ++c) out += glyphs_[image.at(row, c).character].bytes;
    state_.column = column;
    return true;
}

bool FrameEncoder::scrolls_at(int row, int column) const {
    return row == screen_rows && column == screen_columns && terminal_.automargin &&
           !terminal_.wrap_pending;
}

void FrameEncoder::clear(std::string& out) {
    append_reset(out);
    out += terminal_.clear_whole_screen;
    state_.row = 1;
    state_.column = 1;
    shown_ = ScreenImage{};
}

std::string FrameEncoder::frame(const ScreenImage& given) {
    std::string out;
    out.reserve(1024);  // most frames fit; a whole screen grows it a few times
    // Without a way to clear, every cell is written the first time.
    const bool whole = !shown_ && terminal_.clear_whole_screen.empty();
    if (!shown_) {
        if (whole) {
            append_reset(out);
            shown_ = ScreenImage{};
        } else {
            clear(out);
        }
    }
    ScreenImage& shown = *shown_;
    const ScreenImage& look = look_;
    look_.cursor = given.cursor;
    for (int row = 1; row <= screen_rows; ++row) {
        take_row(given, row);
        const Cell* first = &look.at(row, 1);
        const Cell* shown_first = &shown.at(row, 1);
        // Most frames change a row or two: the others are passed over whole.
        if (!whole && std::memcmp(first, shown_first, sizeof(Cell) * screen_columns) == 0) continue;
        // From this column on the row holds only blanks of one look, which an
        // erase to the line's end can give: in the default colours, or where
        // the terminal erases in the background set, in any plain background.
        const Cell tail = first[screen_columns - 1];
        const Pen tail_pen = pen_of(tail);
        const bool erasable =
            is_blank(tail) || (terminal_.back_colour_erase && blanks_[tail.character] &&
                               !tail_pen.underline && !tail_pen.reverse);
        int blank_tail = screen_columns + 1;
        while (erasable && blank_tail > 1 && first[blank_tail - 2] == tail) --blank_tail;
        for (int column = whole ? 1 : next_change(first, shown_first, 1); column <= screen_columns;
             column = whole ? column + 1 : next_change(first, shown_first, column + 1)) {
            if (column >= blank_tail && erase_is_shorter(first, shown_first, column)) {
                move_to(out, look, row, column);
                append_pen(out, terminal_.back_colour_erase
                                    ? pen_for(image_.at(row, screen_columns))
                                    : Pen{});
                out += terminal_.clear_to_line_end;
                std::copy(first + column - 1, first + screen_columns, &shown.at(row, column));
                break;
            }
            const bool scrolls = scrolls_at(row, column);
            // Left as it is rather than scroll the screen away.
            if (scrolls && (terminal_.automargin_off.empty() || terminal_.automargin_on.empty()))
                continue;
            move_to(out, look, row, column);
            if (scrolls) out += terminal_.automargin_off;
            column = append_run(out, look, row, column, whole, blank_tail);
            if (scrolls) out += terminal_.automargin_on;
        }
    }
    append_cursor(out, look);
    return out;
}

int FrameEncoder::append_run(std::string& out, const ScreenImage& image, int row, int column,
                             bool whole, int blank_tail) {
    ScreenImage& shown = *shown_;
    // The pen set where it draws the cell, else the one the cell was given.
    const Pen pen = pen_for(image_.at(row, column));
    append_pen(out, pen);
    // The run goes on while cells change and the pen draws them; it stops where
    // the row's blank tail begins (which may be erased) and before a cell that
    // could scroll the screen.
    const int stop = column < blank_tail ? blank_tail : screen_columns + 1;
    int next = column;
    do {
        shown.at(row, next) = image.at(row, next);
        ++next;
    } while (next < stop && !scrolls_at(row, next) &&
             (whole || image.at(row, next) != shown.at(row, next)) &&
             draws(pen, image.at(row, next)));
    // Glyphs are gathered first and added to the frame at once; a glyph that
    // comes many times over is repeated where that is shorter.
    char run[screen_columns * 4];
    std::size_t length = 0;
    for (int c = column; c < next;) {
        const std::uint8_t character = image.at(row, c).character;
        int same = 1;
        while (c + same < next && image.at(row, c + same).character == character) ++same;
        const std::string& glyph = glyphs_[character].bytes;
        const std::string& repeat = repeats_[static_cast<std::size_t>(same - 1)];
        // rep takes its character as one byte: terminals repeat no other.
        const bool repeated = same > 1 && glyph.size() == 1 && !repeat.empty() &&
                              1 + repeat.size() < static_cast<std::size_t>(same);
        for (int n = repeated ? 1 : same; n > 0; --n)
            for (const char byte : glyph) run[length++] = byte;
        if (repeated)
            for (const char byte : repeat) run[length++] = byte;
        c += same;
    }
    out.append(run, length);
    // Past the last column the cursor waits to wrap, or has wrapped: not known.
    state_.column = next <= screen_columns ? next : 0;
    return next - 1;
}

bool FrameEncoder::erase_is_shorter(const Cell* image_row, const Cell* shown_row,
                                    int column) const {
    if (terminal_.clear_to_line_end.empty()) return false;
    std::size_t changed = 0;
    for (int c = column - 1; c < screen_columns; ++c) changed += image_row[c] != shown_row[c];
    return changed > terminal_.clear_to_line_end.size();
}

void FrameEncoder::append_cursor(std::string& out, const ScreenImage& image) {
    const CursorState& cursor = image.cursor;
    const bool was_hidden = !cursor_known_ || cursor_shown_ == CursorShape::hidden;
    if (cursor.shape == CursorShape::hidden) {
        if (!cursor_known_ || cursor_shown_ != CursorShape::hidden) out += terminal_.hide_cursor;
    } else {
        move_to(out, image, cursor.row, std::min(cursor.column, screen_columns));
        if (was_hidden) out += terminal_.show_cursor;
        if ((was_hidden || cursor.shape != cursor_shown_) && !terminal_.cursor_shape.empty()) {
            out += with_parameters(terminal_.cursor_shape, cursor_shape_number(cursor.shape));
            cursor_shape_set_ = true;
        }
    }
    cursor_shown_ = cursor.shape;
    cursor_known_ = true;
}

std::string FrameEncoder::plain_lines(const std::vector<std::string>& lines, int top_row) {
    std::string out;
    clear(out);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += moves_.to(top_row + static_cast<int>(i), 1);
        out += lines[i];
    }
    if (!cursor_known_ || cursor_shown_ != CursorShape::hidden) out += terminal_.hide_cursor;
    forget();
    cursor_shown_ = CursorShape::hidden;
    cursor_known_ = true;
    return out;
}

char FrameEncoder::line_drawing_character(char letter) const {
    if (letter == 0) return 0;
    // acsc pairs each letter of the vt100 set with the terminal's own character.
    const std::string& pairs = terminal_.line_drawing_pairs;
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        if (pairs[i] == letter) return pairs[i + 1];
    }
    return 0;
}

}  // namespace tarno::machine
