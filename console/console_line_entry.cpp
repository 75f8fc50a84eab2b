// Line entry of the console: read_line and read_number over the line editor.
// Neither runs a key event handler after its first checkpoint: presses of armed
// keys made during the entry wait for the next checkpoint.

#include "console/console.h"
#include "console/line_editor.h"
#include "console/number_entry.h"
#include "console/run_end.h"
#include "machine/machine.h"

namespace tarno::console {

std::string Console::edit_entry() {
    LineEditor editor(
        screen_, [this] { return router_.wait_typed_key(); },
        [this] { machine_.display().bell(); });
    try {
        return editor.run();
    } catch (const BreakKey&) {
        router_.forget_presses();
        throw;
    }
}

std::string Console::read_line(std::string_view prompt) {
    checkpoint();
    screen_.put_characters(prompt);
    std::string entry = edit_entry();
    screen_.line_end();
    return entry;
}

std::int16_t Console::read_number(std::string_view prompt) {
    checkpoint();
    for (;;) {
        screen_.put_characters(prompt);
        screen_.put_characters("? ");
        const NumberEntry number = parse_number_entry(edit_entry());
        screen_.line_end();
        if (number.kind == NumberEntry::Kind::value) return number.value;
        screen_.line_end();
        if (number.kind == NumberEntry::Kind::overflow) {
            screen_.put_characters("Overflow");
            screen_.line_end();
        }
        screen_.put_characters("Redo from start");
        screen_.line_end();
    }
}

}  // namespace tarno::console
