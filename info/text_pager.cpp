/*
 * Shows a stored text block page by page. Each public function hands a StoredText to show_paged,
 * which sets the colours, clears the screen, selects the block, then reads and prints line after
 * line, pausing after a full page and again at the end. The console keeps the reading position, so
 * the block must be selected before the first read.
 */
#include "info/text_pager.h"

#include <string>
#include <string_view>

#include "console/dos_colours.h"
#include "shell/key_pause.h"
#include "texts/fixed_blocks.h"

namespace tarno::info {

using namespace console::colour;

namespace {

constexpr int page_length = 23;

struct StoredText {
    std::string_view block;
    int lines;
    int foreground;
    int background;
    // The help pager sets its colours again after every pause; the
    // information pager leaves them to the key pause, which keeps them.
    bool colours_after_pause;
};

constexpr StoredText help_text = {texts::help_text_block, 43, bright_white, blue, true};
constexpr StoredText information_text = {texts::information_text_block, 199, black, white, false};

void pause(console::Console& console, const StoredText& text) {
    shell::key_pause(console);
    if (text.colours_after_pause) console.set_colours(text.foreground, text.background);
}

void show_paged(console::Console& console, const StoredText& text) {
    console.set_colours(text.foreground, text.background);
    console.clear_screen();
    int line_counter = 0;
    console.select_fixed_block(text.block);
    for (int line = 1; line <= text.lines; ++line) {
        const std::string item = console.read_fixed_text();
        ++line_counter;
        console.print_text(item, true);
        // The 43 help lines pause after 23 and again after the remaining 20; the 199 information
        // lines fill eight pages and leave 15 for the last pause.
        if (line_counter == page_length) {
            pause(console, text);
            line_counter = 0;
        }
    }
    pause(console, text);
}

}  // namespace

void show_help(console::Console& console) {
    show_paged(console, help_text);
}

void show_information(console::Console& console) {
    show_paged(console, information_text);
}

}  // namespace tarno::info
