#include "info/environment_report.h"

#include <string>
#include <string_view>

#include "console/dos_colours.h"
#include "console/scratch_files.h"
#include "console/screen.h"
#include "shell/key_pause.h"

namespace tarno::info {

using namespace console::colour;

namespace {

constexpr std::string_view listing_name = "config.000";
constexpr std::string_view path_directory_name = "chartemp.000";
constexpr int listing_file = 1;
constexpr int path_directory_file = 2;

constexpr int label_column = 10;
constexpr int special_label_row = 20;
constexpr int first_special_row = special_label_row + 2;
constexpr int first_special_column = 10;
constexpr int special_column_step = 15;
constexpr int last_special_column = 70;  // the fifth of a row
constexpr int first_grid_row = 15;
constexpr int first_grid_column = 5;
constexpr int grid_column_step = 18;
constexpr int grid_row_end_column = 77;  // after the fourth of a row

enum class Shown { value, prompt, path };

struct KnownName {
    std::string_view name;
    std::string_view label;
    int row;
    std::size_t skipped;  // the name and its "="
    Shown shown;
};

// Tested in this order; the first whose name begins the item decides.
constexpr KnownName known_names[] = {
    {"COMSPEC", "Command.com Specification is......", 4, 8, Shown::value},
    {"LIB", "Library Specification is..........", 6, 4, Shown::value},
    {"TMP", "Temporary storage is in...........", 8, 4, Shown::value},
    {"INCLUDE", "Include Library Specification is..", 10, 8, Shown::value},
    {"PROMPT", "Prompt is set to..................", 12, 7, Shown::prompt},
    {"PATH", "Path Specifications are...........", 14, 5, Shown::path},
};

constexpr bool labels_are_34_long() {
    for (const KnownName& known : known_names) {
        if (known.label.size() != 34) return false;
    }
    return true;
}
static_assert(labels_are_34_long(), "values start at column 44");

const KnownName* known_name_of(std::string_view item) {
    for (const KnownName& known : known_names) {
        if (item.starts_with(known.name)) return &known;
    }
    return nullptr;
}

class EnvironmentReport {
public:
    explicit EnvironmentReport(console::Console& console) : console_(console) {}

    void run() {
        console::with_scratch_files(console_, {listing_name, path_directory_name},
                                    [this] { report(); });
    }

private:
    void report() {
        console_.set_colours(yellow, blue);
        console_.clear_screen();
        console_.place_cursor(2, 25);
        console_.print_text("Current Environment Variables", true);
        console_.set_colours(bright_white, blue);
        console_.place_cursor(special_label_row, first_special_column);
        console_.print_text("Special environment specs are.....", true);

        // Created empty first, so that a directory or disk that refuses the
        // listing stops the report with its own cause, and a listing left by
        // an earlier run is never shown as this one.
        console_.open_file(listing_name, listing_file, console::FileMode::write);
        console_.close_file({listing_file});
        console_.run_command("set > config.000");

        console_.open_file(listing_name, listing_file, console::FileMode::read);
        while (!console_.at_end_of_file(listing_file)) show_item(console_.read_item(listing_file));
        console_.close_file({path_directory_file});
        show_path_grid();
        console_.close_file({listing_file, path_directory_file});

        shell::key_pause(console_);
        console_.run_command("del chartemp.000");
        console_.run_command("del config.000");
    }

    void show_item(std::string_view item) {
        const KnownName* known = known_name_of(item);
        if (known == nullptr) {
            show_special_line(item);
            return;
        }
        switch (known->shown) {
            case Shown::value:
                show_value(*known, item);
                break;
            case Shown::prompt:
                show_prompt(*known, item);
                break;
            case Shown::path:
                write_path_directories(*known, item);
                break;
        }
    }

    void print_in_yellow(std::string_view character) {
        console_.set_colours(yellow, blue);
        console_.print_text(character, false);
        console_.set_colours(bright_white, blue);
    }

    // The value in yellow character by character, each ";" as a white ", ".
    void show_value(const KnownName& known, std::string_view item) {
        console_.place_cursor(known.row, label_column);
        console_.print_text(known.label, false);
        for (std::size_t i = known.skipped; i <= item.size(); ++i) {
            const std::string_view character = item.substr(i, 1);
            if (character == ";") {
                console_.print_text(", ", false);
                continue;
            }
            if (character.empty()) console_.print_text("", true);
            print_in_yellow(character);
        }
    }

    void show_prompt(const KnownName& known, std::string_view item) {
        console_.place_cursor(known.row, label_column);
        console_.print_text(known.label, false);
        console_.set_colours(yellow, blue);
        // An item that is the bare name has no value to show.
        const std::string_view value =
            item.size() > known.skipped ? item.substr(known.skipped) : std::string_view{};
        console_.print_text(value, true);
        console_.set_colours(bright_white, blue);
    }

    // One directory per line of the path directory file; an item that comes
    // after an earlier PATH item replaces its directories, as the later of two
    // items shown at one place is the one left on the screen.
    void write_path_directories(const KnownName& known, std::string_view item) {
        console_.place_cursor(known.row, label_column);
        console_.print_text(known.label, true);
        console_.print_text("", true);
        console_.close_file({path_directory_file});
        console_.open_file(path_directory_name, path_directory_file, console::FileMode::write);
        path_written_ = true;
        if (item.size() < known.skipped) return;
        std::string_view directories = item.substr(known.skipped);
        for (;;) {
            const std::size_t semicolon = directories.find(';');
            console_.write_text(path_directory_file, directories.substr(0, semicolon), true);
            if (semicolon == std::string_view::npos) break;
            directories.remove_prefix(semicolon + 1);
        }
    }

    // Five to a row from row 22; past the fifth, a new row begins at column
    // 10. Rows stop at the last scroll row, where the line end of each line
    // scrolls the screen, as the grid does there.
    void show_special_line(std::string_view item) {
        if (special_column_ > last_special_column) {
            special_column_ = first_special_column;
            if (special_row_ < console::last_scroll_row) ++special_row_;
        }
        console_.place_cursor(special_row_, special_column_);
        special_column_ += special_column_step;
        for (std::size_t i = 0; i <= item.size(); ++i) {
            const std::string_view character = item.substr(i, 1);
            if (character == ";") {
                console_.print_text("", true);
                continue;
            }
            if (character.empty()) console_.print_text("", true);
            print_in_yellow(character);
        }
    }

    // Four directories to a row from row 15; the grid never leaves the scroll
    // area, so the rows after row 24 go on at row 24, each line end scrolling.
    void show_path_grid() {
        if (!path_written_) return;
        console_.open_file(path_directory_name, path_directory_file, console::FileMode::read);
        int row = first_grid_row;
        int column = first_grid_column;
        while (!console_.at_end_of_file(path_directory_file)) {
            const std::string directory = console_.read_item(path_directory_file);
            console_.set_colours(yellow, blue);
            console_.place_cursor(row, column);
            console_.print_text(directory, true);
            column += grid_column_step;
            if (column == grid_row_end_column) {
                column = first_grid_column;
                if (row < console::last_scroll_row) ++row;
            }
        }
    }

    console::Console& console_;
    int special_row_ = first_special_row;
    int special_column_ = first_special_column;
    bool path_written_ = false;
};

}  // namespace

void show_environment(console::Console& console) {
    EnvironmentReport(console).run();
}

}  // namespace tarno::info
