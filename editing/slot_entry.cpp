/*
 * Shows a slot's current menu name, takes a new one if wanted and rewrites the menu file with it.
 * edit_slot_entry is the common core: confirm_reconfiguration runs it in full mode after a yes/no
 * question, name_new_set in name-only mode for the new-set functions. The resulting name travels
 * through the templine file, which take_templine_name reads and then deletes.
 */
#include "editing/slot_entry.h"

#include "console/cp437_bytes.h"
#include "console/dos_colours.h"
#include "console/formats.h"
#include "console/scratch_files.h"
#include "editing/answers.h"
#include "editing/menu_file_rewrite.h"
#include "editing/ordinal_words.h"
#include "editing/set_file_review.h"
#include "shell/menu_file.h"
#include "shell/slots.h"

namespace tarno::editing {

using namespace console::colour;

namespace {

constexpr int menu_file_number = 1;
// The same number as the menu file's, so either file has to be closed before the other is opened.
constexpr int templine_number = 1;
constexpr std::string_view question = " Are You sure you want to reconfigure the Menu? ";
// As many columns as the main menu's name field.
constexpr int name_field_width = 27;

// Item `slot` of the menu file, or its last item when it has fewer.
std::string read_current_name(console::Console& console, int slot) {
    console.open_file(shell::menu_file_name, menu_file_number, console::FileMode::read);
    std::string name;
    int item = 0;
    // The end is tested after a read, so the last item is kept when the slot lies beyond it: slot
    // 5 in a file of 3 items returns item 3.
    do {
        name = console.read_item(menu_file_number);
        ++item;
    } while (item != slot && !console.at_end_of_file(menu_file_number));
    console.close_file({menu_file_number});
    return name;
}

void write_templine(console::Console& console, std::string_view name) {
    console.open_file(templine, templine_number, console::FileMode::write);
    console.write_text(templine_number, name, true);
    console.close_file({templine_number});
}

void show_current_name(console::Console& console, int slot, std::string_view name) {
    console.place_cursor(10, 10);
    console.print_text("Your ", false);
    console.print_text(ordinal_word(slot), false);
    console.print_text(" selection reads . . . ", false);
    console.set_colours(bright_white, black, red);
    console.print_text(" ", false);
    console.print_text(name, false);
    console.print_text(" ", true);
    // Back to the blue background, so that only the name and its two surrounding blanks stand on
    // black.
    console.set_colours(bright_white, blue, red);
}

std::string read_new_name(console::Console& console) {
    console.place_cursor(15, 24);
    console.print_text("add reconfiguration between the arrows", true);
    console.place_cursor(17, 24);
    // The right arrow lands on column 24, the blanks on 25..51 and the left arrow on 52. Typing
    // starts a row lower at column 25, under the first blank. The arrows are only a guide to the
    // width: the line is returned as read, with no length check here.
    console.print_text(std::string(1, console::cp437::arrow_right) +
                           std::string(name_field_width, ' ') + console::cp437::arrow_left,
                       true);
    console.place_cursor(18, 25);
    console.set_colours(bright_white, black, red);
    return console.read_line("");
}

}  // namespace

SetFileNames edit_slot_entry(console::Console& console, int slot, SlotEntryMode mode) {
    console.set_colours(bright_white, blue, red);
    console.clear_screen();
    // Both names come from the slot number alone, so renaming a slot leaves it with the same set
    // files.
    const SetFileNames files{shell::config_set_file(slot), shell::autoexec_set_file(slot)};
    const std::string current_name = read_current_name(console, slot);
    show_current_name(console, slot, current_name);

    console.place_cursor(14, 24);
    // Any answer but "Y" or "y", the empty line included, keeps the name. It still goes to
    // templine, because take_templine_name reads that file whichever way the dialog went.
    if (!is_yes(console.read_line("Do you want to change it?  y/[n]"))) {
        write_templine(console, current_name);
        return files;
    }
    const std::string new_name = read_new_name(console);
    // Has to precede write_menu_draft, which leaves file number 1 open on the menu file.
    write_templine(console, new_name);

    // The menu file changes last: until then an interruption leaves it as it was.
    write_menu_draft(console, slot, new_name);
    // The menu file and its draft are still open as 1 and 2 during the review, which is why
    // set_file_rewrite.cpp works with number 3.
    if (mode == SlotEntryMode::full) review_set_files(console, files);
    finish_menu_rewrite(console);
    return files;
}

ReconfigurationAnswer confirm_reconfiguration(console::Console& console, int slot) {
    console.clear_screen();
    console.place_cursor(12, console::centred_column(question));
    console.set_colours(yellow, blue);
    console.print_text(question, true);
    console.place_cursor(14, 36);
    const std::string answer = console.read_line("(y/n) ");
    if (is_no(answer)) return ReconfigurationAnswer::no;
    if (!is_yes(answer)) return ReconfigurationAnswer::other;
    edit_slot_entry(console, slot, SlotEntryMode::full);
    // Tells that the dialog was run, not that the name changed: the user may still have declined
    // there.
    return ReconfigurationAnswer::yes;
}

NamedSlot name_new_set(console::Console& console, int slot) {
    NamedSlot named;
    console::with_scratch_files(console, {templine}, [&] {
        console.set_colours(white, blue);
        console.clear_screen();
        named.files = edit_slot_entry(console, slot, SlotEntryMode::name_only);
        // enter_set_lines draws its heading without clearing first, so the dialog has to be gone
        // before the callers reach it.
        console.clear_screen();
        named.name = take_templine_name(console);
    });
    return named;
}

// Works once per edit_slot_entry call, since the file is deleted after the read.
std::string take_templine_name(console::Console& console) {
    console.open_file(templine, templine_number, console::FileMode::read);
    std::string name = console.read_item(templine_number);
    console.close_file({templine_number});
    console.run_command("del " + std::string(templine));
    return name;
}

}  // namespace tarno::editing
