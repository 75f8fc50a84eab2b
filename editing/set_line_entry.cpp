#include "editing/set_line_entry.h"

#include <deque>
#include <string>

#include "console/screen.h"

namespace tarno::editing {

namespace {

constexpr int header_column = 20;
constexpr int first_entry_row = 5;
constexpr int entry_column = 10;
constexpr std::string_view prompt = "> ";
// What a row shows of an entry line: the prompt and the line up to column 80.
constexpr std::size_t shown_length = 80 - entry_column + 1 - prompt.size();
constexpr std::size_t rows_above_bottom = console::bottom_row - first_entry_row;

class EntryArea {
public:
    EntryArea(console::Console& console, std::string_view heading)
        : console_(console), heading_(heading) {
        draw_heading();
    }

    // The next line typed, at the next prompt row.
    std::string read_next_line() {
        if (row_ < console::bottom_row) {
            ++row_;
        } else {
            scroll();
        }
        console_.place_cursor(row_, entry_column);
        std::string line = console_.read_line(prompt);
        shown_.push_back(line);
        if (shown_.size() > rows_above_bottom) shown_.pop_front();
        return line;
    }

private:
    void draw_heading() {
        console_.place_cursor(2, header_column);
        console_.print_text(heading_, true);
        console_.place_cursor(3, header_column);
        console_.print_text("[enter] alone will end your input", true);
    }

    // Redraws the screen one line further on: the rows above the bottom row
    // show the latest lines, the bottom row is free for the next prompt.
    void scroll() {
        console_.clear_screen();
        draw_heading();
        int row = first_entry_row;
        for (const std::string& line : shown_) {
            console_.place_cursor(row++, entry_column);
            console_.print_text(std::string(prompt) + line.substr(0, shown_length), false);
        }
    }

    console::Console& console_;
    std::string_view heading_;
    int row_ = first_entry_row - 1;
    // The lines on the rows above the bottom row once the area is full.
    std::deque<std::string> shown_;
};

}  // namespace

void enter_set_lines(console::Console& console, std::string_view heading, int file_number) {
    EntryArea area(console, heading);
    for (;;) {
        const std::string line = area.read_next_line();
        if (line.empty()) return;
        console.write_text(file_number, line, true);
        console.flush_file(file_number);  // kept, whatever ends the run at the next line
    }
}

}  // namespace tarno::editing
