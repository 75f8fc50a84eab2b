#include "shell/dispatch.h"

#include "shell/main_menu.h"
#include "shell/selection.h"
#include "shell/title_screen.h"

namespace tarno::shell {

namespace {

using Move = void (*)(console::Console&, ProgramState&);
constexpr Move arrow_handlers[4] = {move_up, move_left, move_right, move_down};  // keys 11..14

// The function of a function key, run at the top of the stack. Keys without a
// function are not armed.
void run_function(console::Console&, ProgramState&, int) {}

bool has_function(int) { return false; }

}  // namespace

void arm_key_events(console::Console& console, ProgramState& state) {
    for (int key = 1; key <= 10; ++key) {
        if (!has_function(key)) continue;
        console.set_key_handler(key, [key] { throw RunFunction{key}; });
        console.enable_key_event(key);
    }
    for (int key = 11; key <= 14; ++key) {
        const Move move = arrow_handlers[key - 11];
        console.set_key_handler(key, [&console, &state, move] { move(console, state); });
        console.enable_key_event(key);
    }
}

void start_up(console::Console& console) {
    console.hide_function_key_labels();
    show_title_screen(console);
    console.set_colours(0, 7);
    ProgramState state;
    int function_key = 0;
    for (;;) {
        try {
            if (function_key != 0) {
                // The interrupted function is abandoned for good: keep what it
                // wrote and free its file numbers.
                console.close_all_files();
                run_function(console, state, function_key);
            }
            build_main_menu(console, state);
        } catch (const RunFunction& request) {
            function_key = request.key;
        }
    }
}

}  // namespace tarno::shell
