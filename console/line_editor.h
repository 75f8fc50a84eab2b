#pragma once
// The line editor behind read_line and read_number: an entry of at most 255
// characters typed at the screen cursor, in overwrite or insert mode, with the
// editing keys of the PC line editor, until Enter.

#include <cstddef>
#include <functional>
#include <string>

#include "console/entry_layout.h"
#include "console/screen.h"
#include "machine/devices/key_press.h"

namespace tarno::console {

inline constexpr std::size_t longest_entry = 255;

class LineEditor {
public:
    // The next typed key, blocking.
    using KeySource = std::function<machine::KeyPress()>;
    using Bell = std::function<void()>;

    // The entry starts at the screen cursor.
    LineEditor(Screen& screen, KeySource next_key, Bell bell);

    // Edits until Enter and returns the entry, leaving the screen cursor just
    // after it. Ctrl+C and Ctrl+Break throw BreakKey.
    std::string run();

private:
    // Shows the cursor at the edit position while it waits for the key.
    machine::KeyPress wait_key();
    // Returns false when the key ends the entry.
    bool handle(machine::KeyPress press);
    // Places text at the edit position as the mode says; the bell when the
    // entry would grow past its limit.
    void type(const std::string& text);
    void erase(std::size_t from, std::size_t count);
    void move_word_left();
    void move_word_right();
    // Redraws the entry from `from` on and blanks what it no longer covers.
    void redraw(std::size_t from);

    Screen& screen_;
    EntryLayout layout_;
    KeySource next_key_;
    Bell bell_;
    std::string entry_;
    std::size_t position_ = 0;
    std::size_t drawn_ = 0;  // cells of the entry's area that are drawn
    bool insert_ = false;
};

}  // namespace tarno::console
