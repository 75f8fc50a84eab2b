#include "shell/dispatch.h"

#include "shell/main_menu.h"
#include "shell/selection.h"
#include "shell/title_screen.h"

namespace tarno::shell {

namespace {

constexpr int first_arrow_key = 11;

using Move = void (*)(console::Console&, ProgramState&);
constexpr Move arrow_handlers[4] = {move_up, move_left, move_right, move_down};  // keys 11..14

// F10 disarms every key event before its function runs, so nothing interrupts
// the activation.
void disarm_all(console::Console& console) {
    for (int key = 1; key <= console::key_event_count; ++key) console.disable_key_event(key);
}

}  // namespace

void arm_key_events(console::Console& console, ProgramState& state,
                    const FunctionTable& functions) {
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
                       const std::function<void()>& first_step, const FunctionTable& functions) {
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
            build_main_menu(console, state, functions);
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
