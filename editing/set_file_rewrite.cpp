#include "editing/set_file_rewrite.h"

#include <string>

namespace tarno::editing {

namespace {

constexpr int set_file_number = 3;

// What tells the two kinds of set file apart in a rewrite.
struct RewriteTexts {
    std::string_view copy_prompt;
    std::string_view copy_answers[2];
    std::string_view start_line;
};

constexpr RewriteTexts config_texts = {
    "Do you want a hardcopy before rewriting?  ",
    {"Y", "y"},
    "Start writing your new Config.sys, complete it with a CR on a blank line",
};

constexpr RewriteTexts autoexec_texts = {
    "If it's a long autoexec.bat, enter [p] for a hard copy  ",
    {"P", "p"},
    "Start writing your new Autoexec.bat, complete it with a CR on a blank line",
};

// The old file item by item, one printer line each.
void print_paper_copy(console::Console& console, std::string_view set_file) {
    console.open_file(set_file, set_file_number, console::FileMode::read);
    while (!console.at_end_of_file(set_file_number))
        console.print_on_printer(console.read_item(set_file_number));
    console.close_file({set_file_number});
}

void rewrite_set_file(console::Console& console, std::string_view set_file,
                      const RewriteTexts& texts) {
    const std::string answer = console.read_line(texts.copy_prompt);
    if (answer == texts.copy_answers[0] || answer == texts.copy_answers[1])
        print_paper_copy(console, set_file);
    console.print_text(texts.start_line, true);

    // The old content is gone from here on, before the first line is typed.
    int line_number = 1;
    console.open_file(set_file, set_file_number, console::FileMode::write);
    for (;;) {
        console.print_text("Line ", false);
        console.print_number(line_number, false);
        console.print_text(":  ", false);
        const std::string line = console.read_line("");
        ++line_number;
        // The empty line that ends the entry is written too.
        console.write_text(set_file_number, line, true);
        console.flush_file(set_file_number);  // kept, whatever ends the run at the next line
        if (line.empty()) break;
    }
    console.close_file({set_file_number});
}

}  // namespace

void rewrite_config_set(console::Console& console, std::string_view set_file) {
    rewrite_set_file(console, set_file, config_texts);
}

void rewrite_autoexec_set(console::Console& console, std::string_view set_file) {
    rewrite_set_file(console, set_file, autoexec_texts);
}

}  // namespace tarno::editing
