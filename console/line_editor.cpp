/*
 * Edits one line of text on the screen, a key at a time. The run loop waits for a press, action_of
 * turns it into an action through two tables, and handle carries that out until Enter ends the
 * loop or a break throws. Changes to the text go through type and erase, which redraw from the
 * first changed cell, while plain moves touch only the edit position. That position stays between
 * 0 and the entry's length, and the string operations depend on it.
 */
#include "console/line_editor.h"

#include <algorithm>
#include <utility>

#include "console/key_text.h"
#include "console/run_end.h"

namespace tarno::console {

namespace {

enum class Action {
    type,
    backspace,
    del,
    left,
    right,
    word_left,
    word_right,
    home,
    end,
    toggle_mode,
    erase_entry,
    erase_to_end,
    tab,
    enter,
    break_program,
    ignore,
    refuse,
};

struct KeyAction {
    std::uint8_t code;
    Action action;
};

// Keys with a character code; the Ctrl letters are aliases of extended keys.
constexpr KeyAction character_actions[] = {
    {2, Action::word_left},      // Ctrl+B
    {3, Action::break_program},  // Ctrl+C
    {5, Action::erase_to_end},   // Ctrl+E
    {6, Action::word_right},     // Ctrl+F
    {8, Action::backspace},      // Backspace
    {9, Action::tab},            // Tab
    {11, Action::home},          // Ctrl+K
    {13, Action::enter},         // Enter
    {14, Action::end},           // Ctrl+N
    {18, Action::toggle_mode},   // Ctrl+R
    {21, Action::erase_entry},   // Ctrl+U
    {27, Action::erase_entry},   // Esc
};

// Extended keys, by scan code.
constexpr KeyAction extended_actions[] = {
    {machine::scan::left, Action::left},
    {machine::scan::right, Action::right},
    {machine::scan::ctrl_left, Action::word_left},
    {machine::scan::ctrl_right, Action::word_right},
    {machine::scan::home, Action::home},
    {machine::scan::end, Action::end},
    {machine::scan::insert, Action::toggle_mode},
    {machine::scan::del, Action::del},
    {machine::scan::ctrl_end, Action::erase_to_end},
};

// The table's length is deduced from the array; a code that is not in the table gives nullptr,
// which leaves the choice to the caller's default.
template <std::size_t n>
const KeyAction* find_action(const KeyAction (&table)[n], std::uint8_t code) {
    const auto found =
        std::find_if(table, table + n, [code](const KeyAction& k) { return k.code == code; });
    return found == table + n ? nullptr : found;
}

Action action_of(machine::KeyPress press) {
    // Tested ahead of the tables: Ctrl+Break has no character code and no row in extended_actions,
    // so below it would count as an unknown extended key.
    if (press.character == 0 && press.scan == machine::scan::ctrl_break) {
        return Action::break_program;
    }
    // 0xE0 marks an extended key only together with a scan code; alone it is a character and is
    // typed, as in key_text.
    const bool extended = press.character == 0 || (press.character == 0xE0 && press.scan != 0);
    if (extended) {
        if (const KeyAction* found = find_action(extended_actions, press.scan))
            return found->action;
        // Function keys are ignored silently; every other key sounds the bell.
        return is_function_key_scan(press.scan) ? Action::ignore : Action::refuse;
    }
    if (const KeyAction* found = find_action(character_actions, press.character)) {
        return found->action;
    }
    // Control codes without a row in the table, such as 1 or 4, are refused. Codes from 32 up type
    // themselves, those above 127 included.
    return press.character >= 32 ? Action::type : Action::refuse;
}

// Only ASCII letters and digits make up words; an underscore or an accented letter separates them.
bool is_word_character(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr std::size_t tab_width = 8;

}  // namespace

LineEditor::LineEditor(Screen& screen, KeySource next_key, Bell bell)
    : screen_(screen), layout_(screen), next_key_(std::move(next_key)), bell_(std::move(bell)) {}

std::string LineEditor::run() {
    // What follows the entry is printed after the whole entry; after a break,
    // "*Break*" stands where the edit position was.
    struct PlaceAfterEntry {
        LineEditor& editor;
        ~PlaceAfterEntry() { editor.layout_.place_after(static_cast<int>(editor.entry_.size())); }
    };
    try {
        // Declared inside the try block so that its destructor runs before the catch body. On a
        // break the cursor thus goes to the end of the entry first and then back to the edit
        // position; in the other order the end would win.
        PlaceAfterEntry place_after_entry{*this};
        while (handle(wait_key())) {
        }
    } catch (const BreakKey&) {
        layout_.place_cursor(static_cast<int>(position_));
        throw;
    }
    return entry_;
}

machine::KeyPress LineEditor::wait_key() {
    // The cursor is visible only while the editor waits, whatever ends the wait.
    struct HideAfter {
        Screen& screen;
        ~HideAfter() { screen.set_cursor_shape(machine::CursorShape::hidden); }
    } hide_after{screen_};
    layout_.place_cursor(static_cast<int>(position_));
    screen_.set_cursor_shape(insert_ ? machine::CursorShape::insert
                                     : machine::CursorShape::overwrite);
    return next_key_();
}

bool LineEditor::handle(machine::KeyPress press) {
    switch (action_of(press)) {
        case Action::type:
            type(std::string(1, static_cast<char>(press.character)));
            break;
        case Action::backspace:
            if (position_ > 0) {
                // Stepping back first makes the position the index of the character to erase, and
                // leaves it right for the shorter entry.
                --position_;
                erase(position_, 1);
            } else if (!entry_.empty()) {
                // At the start there is nothing to the left, so the first character goes instead:
                // "abc" becomes "bc" and the position stays 0.
                erase(0, 1);
            }
            break;
        case Action::del:
            if (position_ < entry_.size()) erase(position_, 1);
            break;
        case Action::left:
            if (position_ > 0) --position_;
            break;
        case Action::right:
            if (position_ < entry_.size()) {
                ++position_;
            } else {
                // Past the last character, Right lengthens the entry by a space; going through
                // type keeps the length limit and moves the position.
                type(" ");
            }
            break;
        case Action::word_left:
            move_word_left();
            break;
        case Action::word_right:
            move_word_right();
            break;
        case Action::home:
            position_ = 0;
            break;
        case Action::end:
            position_ = entry_.size();
            break;
        case Action::toggle_mode:
            insert_ = !insert_;
            break;
        case Action::erase_entry:
            // The position must return to 0 as well, or it would lie beyond the end of the emptied
            // entry.
            position_ = 0;
            erase(0, entry_.size());
            break;
        case Action::erase_to_end:
            erase(position_, entry_.size() - position_);
            break;
        case Action::tab:
            // Tab stops count from the start of the entry, not from the screen's left edge. At
            // position 3 this types 5 spaces, at position 8 a full 8; in overwrite mode they
            // replace the characters they cover.
            type(std::string(tab_width - position_ % tab_width, ' '));
            break;
        case Action::enter:
            return false;
        case Action::break_program:
            throw BreakKey{};
        case Action::ignore:
            break;
        case Action::refuse:
            bell_();
            break;
    }
    return true;
}

void LineEditor::type(const std::string& text) {
    // The change is made on a copy, so text that does not fit leaves the entry as it was.
    std::string typed = entry_;
    if (insert_) {
        typed.insert(position_, text);
    } else {
        // The replaced count is cut off at the end of the entry, so overwriting there appends: 5
        // characters typed at position 2 of "abc" give an entry of 7.
        typed.replace(position_, text.size(), text);
    }
    // Text is taken whole or not at all: a Tab at the end of 252 characters needs 4 spaces, would
    // make 256, and only sounds the bell.
    if (typed.size() > longest_entry) {
        bell_();
        return;
    }
    entry_ = std::move(typed);
    // Drawn before the position moves on, because the first changed cell is the old position.
    redraw(position_);
    position_ += text.size();
}

void LineEditor::erase(std::size_t from, std::size_t count) {
    entry_.erase(from, count);
    redraw(from);
}

// Passes separators first, then the word before them, to stop on its first character: in "foo bar"
// position 7 goes to 4, and then to 0.
void LineEditor::move_word_left() {
    while (position_ > 0 && !is_word_character(entry_[position_ - 1])) --position_;
    while (position_ > 0 && is_word_character(entry_[position_ - 1])) --position_;
}

// Leaves the current word, then the separators after it: in "foo, bar" position 1 goes to 5. From
// the last word it reaches the end of the entry.
void LineEditor::move_word_right() {
    while (position_ < entry_.size() && is_word_character(entry_[position_])) ++position_;
    while (position_ < entry_.size() && !is_word_character(entry_[position_])) ++position_;
}

void LineEditor::redraw(std::size_t from) {
    // Runs to the longer of the old and new lengths so that leftovers are blanked. When "abcd"
    // loses its b, cells 1 and 2 get "cd" and cell 3 a space.
    const std::size_t end = std::max(entry_.size(), drawn_);
    for (std::size_t i = from; i < end; ++i) {
        const char character = i < entry_.size() ? entry_[i] : ' ';
        layout_.put(static_cast<int>(i), static_cast<std::uint8_t>(character));
    }
    drawn_ = entry_.size();
}

}  // namespace tarno::console
