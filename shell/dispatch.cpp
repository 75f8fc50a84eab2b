#include "shell/dispatch.h"

#include "shell/activation.h"
#include "shell/exit_to_dos.h"
#include "shell/main_menu.h"
#include "shell/selection.h"
#include "shell/title_screen.h"

namespace tarno::shell {

namespace {

using Move = void (*)(console::Console&, ProgramState&);
constexpr Move arrow_handlers[4] = {move_up, move_left, move_right, move_down};  // keys 11..14

constexpr int first_arrow_key = 11;
constexpr int boot_key = 10;

void run_exit(console::Console& console, ProgramState&) { exit_to_dos(console); }

void run_activation(console::Console& console, ProgramState& state) {
    activate_selection(console, state, state.current_selection);
}

// The function of each function key, run at the top of the stack after the
// interrupted function's files are closed. Keys without a function are not
// armed.
using Function = void (*)(console::Console&, ProgramState&);
constexpr Function functions[boot_key + 1] = {
    nullptr,         // unused
    run_exit,        // F1
    nullptr,         // F2
    nullptr,         // F3
    nullptr,         // F4
    nullptr,         // F5
    nullptr,         // F6
    nullptr,         // F7
    nullptr,         // F8
    nullptr,         // F9
    run_activation,  // F10
};

// F10 disarms every key event before its function runs, so nothing interrupts
// the activation.
void disarm_all(console::Console& console) {
    for (int key = 1; key <= console::key_event_count; ++key) console.disable_key_event(key);
}

}  // namespace

void arm_key_events(console::Console& console, ProgramState& state) {
    for (int key = 1; key <= boot_key; ++key) {
        if (functions[key] == nullptr) continue;
        console.set_key_handler(key, [&console, key] {
            if (key == boot_key) disarm_all(console);
            throw RunFunction{key};
        });
        console.enable_key_event(key);
    }
    for (int key = first_arrow_key; key <= console::key_event_count; ++key) {
        const Move move = arrow_handlers[key - first_arrow_key];
        console.set_key_handler(key, [&console, &state, move] { move(console, state); });
        console.enable_key_event(key);
    }
}

void run_dispatch_loop(console::Console& console, ProgramState& state,
                       const std::function<void()>& first_step) {
    int function_key = 0;
    for (;;) {
        try {
            if (function_key == 0) {
                first_step();
            } else {
                // The interrupted function is abandoned for good: keep what it
                // wrote and free its file numbers.
                console.close_all_files();
                functions[function_key](console, state);
            }
            build_main_menu(console, state);
        } catch (const RunFunction& request) {
            function_key = request.key;
        }
    }
}

void start_up(console::Console& console) {
    console.hide_function_key_labels();
    show_title_screen(console);
    console.set_colours(0, 7);
    ProgramState state;
    run_dispatch_loop(console, state, [] {});
}

}  // namespace tarno::shell
