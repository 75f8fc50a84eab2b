/*
 * Prices terminal output in bytes and searches, row by row, for the cheapest way to repaint one
 * screen image as another. Costs turns a terminfo entry into tables of lengths, and the search
 * then works on those numbers alone. For each row that differs, shortest_sequence_bytes carries
 * the states left by the last written row into an entry table, indexed by cursor column and pen,
 * and RowProgramme turns that into the table of states the row can be left in. The table of the
 * last such row, plus the move to the final cursor place, gives the result.
 */
#include "shortest_sequence.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "machine/host/cp437.h"
#include "machine/terminal/terminal_colours.h"

namespace tarno::bench {

namespace {

using machine::Cell;
constexpr int width = machine::screen_columns;
constexpr int height = machine::screen_rows;
constexpr int pens = 256;                    // a pen is named by a DOS attribute
constexpr std::size_t never = SIZE_MAX / 4;  // not reachable; sums stay below SIZE_MAX
constexpr int pending = width + 1;           // the cursor waits to wrap, or is lost

// An array indexed by the int columns, rows, pens and counts the search works in
// (never negative where it indexes).
template <typename T, std::size_t N>
struct Indexed : std::array<T, N> {
    T& operator[](int i) { return std::array<T, N>::operator[](static_cast<std::size_t>(i)); }
    const T& operator[](int i) const {
        return std::array<T, N>::operator[](static_cast<std::size_t>(i));
    }
};

// A sixteen-colour terminal's rendition; -1 is the terminal's default colour.
struct Pen {
    int foreground = -1, background = -1;
    bool blink = false;
    friend bool operator==(const Pen&, const Pen&) = default;
};

// Foreground 7 on background 0 becomes the terminal's default pair, and any other combination
// names both colours. So 7 on 1 keeps an explicit foreground although it is the same grey. Both
// colours are default or neither is, which work_out_renditions relies on when it tests the
// foreground alone.
Pen pen_of(std::uint8_t attribute) {
    Pen pen;
    pen.blink = machine::blinks(attribute);
    const int foreground = machine::foreground_of(attribute);
    const int background = machine::background_of(attribute);
    if (foreground != 7 || background != 0) {
        pen.foreground = machine::terminal_colour(foreground);
        pen.background = machine::terminal_colour(background);
    }
    return pen;
}

// tigetstr gives null for an absent capability and -1 for a name that is no string capability;
// both come back as an empty string, which the callers price as never.
std::string capability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    return value;
}

// tiparm returns a buffer that its next call writes over, so the text is measured at once and not
// kept. A format that takes one parameter ignores the second.
std::size_t filled(const std::string& format, int first, int second = 0) {
    if (format.empty()) return never;
    const char* text = tiparm(format.c_str(), first, second);
    return text ? std::strlen(text) : never;
}

std::size_t length_or_never(const std::string& text) {
    return text.empty() ? never : text.size();
}

// The parameters of an ESC [ ... m sequence; false for any other form.
bool sgr_parameters(std::string text, std::string& parameters) {
    // ESC [ 3 4 m has five bytes and yields "34"; ESC [ m has three and yields an empty string,
    // which is still a success. The search for a further ESC turns away two sequences joined
    // together, whose middle would otherwise pass as parameters.
    if (text.size() < 3 || !text.starts_with("\x1b[") || !text.ends_with('m')) return false;
    parameters = text.substr(2, text.size() - 3);
    return parameters.find('\x1b') == std::string::npos;
}

// What each move, erase and rendition costs on the terminal, in bytes.
class Costs {
public:
    // Everything that needs the terminfo entry happens in here, between setupterm and del_curterm;
    // the accessors only look up the finished tables.
    explicit Costs(const std::string& type) {
        int error = 0;
        // Given a place for the error code, setupterm returns on failure instead of printing a
        // message and ending the process.
        if (setupterm(type.c_str(), STDERR_FILENO, &error) != OK)
            throw std::runtime_error("no terminfo entry for " + type);
        const std::string cup = capability("cup"), hpa = capability("hpa"), cuf = capability("cuf"),
                          cub = capability("cub"), cud = capability("cud"), vpa = capability("vpa"),
                          ech = capability("ech"), rep = capability("rep");
        cuf1_ = length_or_never(capability("cuf1"));
        cub1_ = length_or_never(capability("cub1"));
        cud1_ = length_or_never(capability("cud1"));
        cr_ = length_or_never(capability("cr"));
        home_ = length_or_never(capability("home"));
        el_ = length_or_never(capability("el"));
        // tigetflag gives -1 for a name that is no flag and 0 for an absent one, hence the
        // comparison with zero.
        bce_ = tigetflag("bce") > 0;
        // With both flags the cursor stays at the margin after a glyph in the last column, and the
        // next glyph wraps it. Only then may one row run on into the next without a move.
        wraps_pending_ = tigetflag("am") > 0 && tigetflag("xenl") > 0;
        for (int row = 1; row <= height; ++row) {
            // Terminfo counts rows and columns from 0, the tables from 1. In cud_ the index is a
            // number of rows to go down, so it is passed as it is.
            vpa_[row] = filled(vpa, row - 1);
            cud_[row] = filled(cud, row);
            for (int column = 1; column <= width; ++column)
                cup_[row][column] = filled(cup, row - 1, column - 1);
        }
        // Here n is a column for hpa and a number of cells for the others.
        for (int n = 1; n <= width; ++n) {
            hpa_[n] = filled(hpa, n - 1);
            cuf_[n] = filled(cuf, n);
            cub_[n] = filled(cub, n);
            ech_[n] = filled(ech, n);
            // rep writes a character (a single byte) and then repeats it: what
            // follows the character repeats it.
            const char* repeated = rep.empty() ? nullptr : tiparm(rep.c_str(), 'x', n + 1);
            // The character itself is already paid for as a glyph, so its byte is taken off. For n
            // = 5 the count passed is 6, and an entry that answers x ESC [ 5 b costs 4.
            rep_[n] = repeated && repeated[0] == 'x' ? std::strlen(repeated) - 1 : never;
        }
        for (int byte = 0; byte < 256; ++byte) {
            const char32_t glyph = machine::cp437_glyph(static_cast<std::uint8_t>(byte));
            std::string bytes;
            machine::append_utf8(bytes, glyph);
            glyph_[byte] = glyph;
            glyph_bytes_[byte] = bytes.size();
        }
        for (int attribute = 0; attribute < pens; ++attribute)
            pen_[attribute] = pen_of(static_cast<std::uint8_t>(attribute));
        // Needs pen_ filled in and the terminfo entry still loaded, as it reads further
        // capabilities.
        work_out_renditions();
        del_curterm(cur_term);
    }

    const Pen& pen(int attribute) const { return pen_[attribute]; }
    char32_t glyph(std::uint8_t character) const { return glyph_[character]; }
    std::size_t glyph_bytes(std::uint8_t character) const { return glyph_bytes_[character]; }
    bool blank(std::uint8_t character) const { return glyph_[character] == U' '; }
    std::size_t rendition(int from, int to) const { return rendition_[from][to]; }
    std::size_t repeat(int more) const { return rep_[more]; }
    std::size_t erase(int cells) const { return ech_[cells]; }
    std::size_t erase_line() const { return el_; }
    // The background of cells erased in the pen.
    int erased_background(int attribute) const { return bce_ ? pen_[attribute].background : -1; }
    bool wraps_pending() const { return wraps_pending_; }

    std::size_t to_cell(int row, int column) const {
        return row == 1 && column == 1 ? std::min(home_, cup_[1][1]) : cup_[row][column];
    }
    // Along the row, from a known column (or `pending`: not known) to another.
    std::size_t along(int from, int to) const {
        // The ways that need no knowledge of the present column: hpa, or a carriage return
        // followed by steps right. From `pending` these are the only ones, since a relative move
        // would start from an uncertain place.
        std::size_t best = std::min(hpa_[to], to == 1 ? cr_ : cr_ + right(to - 1));
        if (from == pending) return best;
        if (to > from) best = std::min(best, right(to - from));
        if (to < from)
            best = std::min({best, cub_[from - to], cub1_ * static_cast<std::size_t>(from - to)});
        return from == to ? 0 : best;
    }
    // Down `count` height to `row`, the column kept.
    std::size_t down(int count, int row) const {
        // cud1 and cud go by the distance, vpa by the row itself. No way up is priced here, as
        // rows are written downwards; a final cursor above the last written row is reached by
        // to_cell.
        return std::min({cud1_ * static_cast<std::size_t>(count), cud_[count], vpa_[row]});
    }

private:
    std::size_t right(int count) const {
        return std::min(cuf_[count], cuf1_ * static_cast<std::size_t>(count));
    }

    // Fills the cost of going from each pen to each other one: the cheaper of a reset with
    // everything set anew and, where possible, just the differences.
    void work_out_renditions() {
        const std::string reset = capability("sgr0"), defaults = capability("op"),
                          blink = capability("blink"), setaf = capability("setaf"),
                          setab = capability("setab");
        // G0 is never switched away from ASCII, so sgr0's designation of it
        // (ESC ( B) does nothing.
        const std::string plain_reset = reset.starts_with("\x1b(B") ? reset.substr(3) : reset;
        std::string reset_code, defaults_code, blink_code;
        Indexed<std::string, 16> foreground_codes, background_codes;
        // One code of another form turns combining off for all of them. The parameter strings may
        // then be left empty, which does no harm because cost uses the full lengths instead.
        bool combined = sgr_parameters(plain_reset, reset_code) &&
                        sgr_parameters(blink, blink_code) &&
                        (defaults.empty() || sgr_parameters(defaults, defaults_code));
        Indexed<std::string, 16> foregrounds, backgrounds;
        for (int colour = 0; colour < 16; ++colour) {
            foregrounds[colour] = tiparm(setaf.c_str(), colour);
            backgrounds[colour] = tiparm(setab.c_str(), colour);
            combined = combined && sgr_parameters(foregrounds[colour], foreground_codes[colour]) &&
                       sgr_parameters(backgrounds[colour], background_codes[colour]);
        }
        // The cost of the codes: one sequence of them all, or each on its own.
        const auto cost =
            [&](const std::vector<std::pair<const std::string*, std::size_t>>& codes) {
                // Each code brings its length and one separator. An empty reset, 5 and 34 give 1 +
                // 2 + 3 = 6, and 2 more make the 8 bytes of ESC [ ; 5 ; 3 4 m.
                std::size_t bytes = 0;
                for (const auto& [code, alone] : codes)
                    bytes += combined ? code->size() + 1 : alone;
                return combined && !codes.empty() ? bytes + 2 : bytes;  // ESC [ ... m, less one ;
            };
        for (int from = 0; from < pens; ++from) {
            for (int to = 0; to < pens; ++to) {
                const Pen& now = pen_[from];
                const Pen& next = pen_[to];
                std::size_t& best = rendition_[from][to];
                // Different attributes may share a pen, so this covers more than from == to.
                if (now == next) {
                    best = 0;
                    continue;
                }
                using Codes = std::vector<std::pair<const std::string*, std::size_t>>;
                // Adds codes for the colours that differ from those already set. A default colour
                // gets none: the reset or op before it has to bring it about.
                const auto colours = [&](Codes& codes, const Pen& set) {
                    if (next.foreground >= 0 && next.foreground != set.foreground)
                        codes.push_back({&foreground_codes[next.foreground],
                                         foregrounds[next.foreground].size()});
                    if (next.background >= 0 && next.background != set.background)
                        codes.push_back({&background_codes[next.background],
                                         backgrounds[next.background].size()});
                };
                // From a reset: everything that the pen has.
                Codes from_reset{{&reset_code, plain_reset.size()}};
                if (next.blink) from_reset.push_back({&blink_code, blink.size()});
                colours(from_reset, Pen{});
                best = cost(from_reset);
                // Blink is switched off only by a reset; default colours by op.
                const bool to_defaults = next.foreground < 0 && now.foreground >= 0;
                // Leaves the reset as the only way.
                if ((now.blink && !next.blink) || (to_defaults && defaults.empty())) continue;
                Codes changes;
                if (next.blink && !now.blink) changes.push_back({&blink_code, blink.size()});
                if (to_defaults) changes.push_back({&defaults_code, defaults.size()});
                // After op both colours are default, so the comparison starts from an empty Pen.
                // With an empty reset code and 39;49 for op, going from 7 on 1 to the default pair
                // costs 8 bytes this way and 3 by the reset, which wins.
                colours(changes, to_defaults ? Pen{} : now);
                best = std::min(best, cost(changes));
            }
        }
    }

    std::size_t cuf1_, cub1_, cud1_, cr_, home_, el_;
    bool bce_ = false, wraps_pending_ = false;
    // Indices start at 1 here and element 0 goes unused, hence the extra place in each dimension.
    Indexed<Indexed<std::size_t, width + 1>, height + 1> cup_{};
    Indexed<std::size_t, height + 1> vpa_{}, cud_{};
    Indexed<std::size_t, width + 1> hpa_{}, cuf_{}, cub_{}, ech_{}, rep_{};
    Indexed<char32_t, 256> glyph_{};
    Indexed<std::size_t, 256> glyph_bytes_{};
    Indexed<Pen, pens> pen_{};
    Indexed<Indexed<std::size_t, pens>, pens> rendition_{};
};

// What a cell shows: a blank shows only its background.
struct Look {
    char32_t glyph;
    Pen pen;
    friend bool operator==(const Look&, const Look&) = default;
};

// The foreground -2 marks a blank whose foreground does not matter. It differs from -1, the
// default colour, so that writes and erases can tell such cells apart, and two blanks on the same
// background compare equal.
Look look_of(const Costs& costs, const Cell& cell) {
    Look look{costs.glyph(cell.character), costs.pen(cell.attribute)};
    if (costs.blank(cell.character)) look.pen = Pen{-2, look.pen.background, false};
    return look;
}

using Table = Indexed<Indexed<std::size_t, pens>, width + 2>;

void relax(std::size_t& place, std::size_t value) {
    place = std::min(place, value);
}

// One row: from the costs of entering it at each column in each pen (and of
// entering it at column 1 by the automatic margin, where only a glyph may
// follow), the costs of leaving it with the cursor at each column in each pen.
class RowProgramme {
public:
    // Both pointers must lead to a whole row of adjacent cells. `before` is read only here, but
    // `after` is kept and has to outlive the object.
    RowProgramme(const Costs& costs, const Cell* before, const Cell* after)
        : costs_(costs), after_(after) {
        for (int c = 1; c <= width; ++c) {
            want_[c] = look_of(costs, after[c - 1]);
            ok_[c] = look_of(costs, before[c - 1]) == want_[c];
        }
        // Past the last column nothing is left to put right; the loop from the right builds on
        // this.
        all_ok_from_[width + 1] = true;
        for (int c = width; c >= 1; --c) all_ok_from_[c] = ok_[c] && all_ok_from_[c + 1];
    }

    bool changed() const { return !all_ok_from_[1]; }

    // Expects `entry` and `wrapped` to hold never wherever the row cannot be entered, and changes
    // both. `leave` is cleared first, so it must not be the table that either still depends on.
    void run(Table& entry, Indexed<std::size_t, pens>& wrapped, Table& leave) const {
        for (auto& column : leave) column.fill(never);
        // The row is written from the left: it is entered only where every
        // cell before shows what it should.
        for (int y = 2; y <= width; ++y)
            if (!ok_[y - 1]) {
                for (int c = y; c <= width; ++c) entry[c].fill(never);
                break;
            }
        relax_pens(wrapped);
        for (int q = 0; q < pens; ++q)
            if (wrapped[q] < never) write_glyphs(entry, 1, q, wrapped[q]);
        // Each step from column f leads to a column further right or out of the row, so the costs
        // at f are final once its pen changes are made, and one pass is enough.
        for (int f = 1; f <= width; ++f) {
            relax_pens(entry[f]);
            for (int q = 0; q < pens; ++q) {
                const std::size_t base = entry[f][q];
                if (base >= never) continue;
                write_glyphs(entry, f, q, base);
                // Moves pass only over cells that are already right, and the loop ends at the
                // first that is not.
                for (int y = f + 1; y <= width && ok_[y - 1]; ++y)
                    relax(entry[y][q], base + costs_.along(f, y));
                erase(entry, leave, f, q, base);
                if (all_ok_from_[f]) relax(leave[f][q], base);
            }
        }
        // The column after the last is reached only by writing up to the margin, so the row is
        // complete there.
        for (int q = 0; q < pens; ++q) relax(leave[pending][q], entry[pending][q]);
    }

private:
    // Works from a copy, so each new cost is one rendition change away from a cost that stood
    // before the call.
    void relax_pens(Indexed<std::size_t, pens>& at) const {
        const Indexed<std::size_t, pens> before = at;
        for (int p = 0; p < pens; ++p) {
            if (before[p] >= never) continue;
            for (int q = 0; q < pens; ++q) relax(at[q], before[p] + costs_.rendition(p, q));
        }
    }

    // Whether the glyph written in the pen shows what the cell wants.
    bool writes(int column, char32_t glyph, int pen) const {
        const Look& want = want_[column];
        if (want.glyph != glyph) return false;
        const Pen& written = costs_.pen(pen);
        return want.pen.foreground == -2 ? written.background == want.pen.background
                                         : written == want.pen;
    }
    bool erases(int column, int pen) const {
        return want_[column].glyph == U' ' && want_[column].pen.foreground == -2 &&
               want_[column].pen.background == costs_.erased_background(pen);
    }

    void write_glyphs(Table& entry, int f, int q, std::size_t base) const {
        const std::uint8_t character = after_[f - 1].character;
        const char32_t glyph = costs_.glyph(character);
        if (!writes(f, glyph, q)) return;
        const std::size_t written = base + costs_.glyph_bytes(character);
        // From the last column this lands on `pending`, as width + 1 is the same index.
        relax(entry[f + 1][q], written);
        // rep takes its character as one byte: terminals repeat no other.
        if (costs_.glyph_bytes(character) != 1) return;
        // Extends over neighbours that want the same glyph in this pen. From column 3 with 4 more,
        // cells 3 to 7 are done and the cursor is at 8.
        for (int more = 1; f + more <= width && writes(f + more, glyph, q); ++more)
            relax(entry[f + more + 1][q], written + costs_.repeat(more));
    }

    // Erasing does not move the cursor: the row may be left at f itself, or the way on to column y
    // is paid from f.
    void erase(Table& entry, Table& leave, int f, int q, std::size_t base) const {
        int n = 0;
        while (f + n <= width && erases(f + n, q)) {
            ++n;
            const std::size_t erased = base + costs_.erase(n);
            // The count goes on even without ech, because el below needs to know whether the run
            // reaches the margin.
            if (erased >= never) continue;
            if (all_ok_from_[f + n]) relax(leave[f][q], erased);
            // The first cell after the erased ones can always be moved to; going beyond it takes
            // cells that are already right.
            for (int y = f + n; y <= width && (y == f + n || ok_[y - 1]); ++y)
                relax(entry[y][q], erased + costs_.along(f, y));
        }
        if (f + n == width + 1) relax(leave[f][q], base + costs_.erase_line());
    }

    const Costs& costs_;
    const Cell* after_;
    Indexed<Look, width + 2> want_{};
    Indexed<bool, width + 2> ok_{};
    Indexed<bool, width + 2> all_ok_from_{};
};

}  // namespace

std::size_t shortest_sequence_bytes(const machine::ScreenImage& before,
                                    const machine::ScreenImage& after,
                                    const std::string& terminal_type,
                                    std::optional<std::uint8_t> start_pen) {
    const Costs costs(terminal_type);
    // Where the cursor was left after the last row written: none yet.
    auto left = std::make_unique<Table>();
    int left_row = 0;
    auto entry = std::make_unique<Table>();
    Indexed<std::size_t, pens> wrapped{};
    for (int row = 1; row <= height; ++row) {
        const RowProgramme programme(costs, &before.at(row, 1), &after.at(row, 1));
        // A skipped row leaves `left` and `left_row` as they are, so the next move down is counted
        // from the last row written.
        if (!programme.changed()) continue;
        for (auto& column : *entry) column.fill(never);
        wrapped.fill(never);
        for (int y = 1; y <= width; ++y) {
            const std::size_t absolute = costs.to_cell(row, y);
            // Before the first written row the cursor's place is unknown, so only absolute moves
            // count.
            if (left_row == 0) {
                if (start_pen) {
                    (*entry)[y][*start_pen] = absolute;
                } else {
                    (*entry)[y].fill(absolute);  // the most favourable pen
                }
                continue;
            }
            for (int c = 1; c <= pending; ++c) {
                // Either a direct move, or down and then along. From row 3 to row 5 the second is
                // two rows of cud1 or cud, or vpa to row 5, and then the change of column.
                const std::size_t move =
                    std::min(absolute, costs.down(row - left_row, row) + costs.along(c, y));
                for (int q = 0; q < pens; ++q)
                    if ((*left)[c][q] < never) relax((*entry)[y][q], (*left)[c][q] + move);
            }
        }
        // The margin leads only to the row directly below. The costs are copied because run clears
        // `left` before it reads them.
        if (left_row != 0 && left_row == row - 1 && costs.wraps_pending())
            wrapped = (*left)[pending];
        programme.run(*entry, wrapped, *left);
        left_row = row;
    }
    if (left_row == 0) return 0;
    std::size_t best = never;
    const machine::CursorState& cursor = after.cursor;
    for (int c = 1; c <= pending; ++c) {
        std::size_t move = 0;
        // A hidden cursor may stay anywhere, so no move is charged. The pen left at the end is
        // free in either case: the cheapest one counts.
        if (cursor.shape != machine::CursorShape::hidden) {
            move = costs.to_cell(cursor.row, cursor.column);
            if (cursor.row == left_row) move = std::min(move, costs.along(c, cursor.column));
            if (cursor.row > left_row)
                move = std::min(move, costs.down(cursor.row - left_row, cursor.row) +
                                          costs.along(c, cursor.column));
        }
        for (int q = 0; q < pens; ++q) relax(best, (*left)[c][q] + move);
    }
    return best;
}

}  // namespace tarno::bench
