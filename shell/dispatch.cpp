#include "shell/dispatch.h"

#include <optional>

#include "console/dos_colours.h"
#include "console/key_numbers.h"
#include "shell/main_menu.h"
#include "shell/menu_file.h"
#include "shell/selection.h"
#include "shell/title_screen.h"

namespace tarno::shell {

namespace {

using Move = void (*)(console::Console&, ProgramState&);
constexpr Move arrow_handlers[4] = {move_up, move_left, move_right, move_down};  // Up..Down

// F10 disarms every key event before its function runs, so nothing interrupts
// the activation.
void disarm_all(console::Console& console) {
    for (int key = 1; key <= console::key::event_count; ++key) console.disable_key_event(key);
}

}  // namespace

void arm_key_events(console::Console& console, ProgramState& state,
                    const FunctionTable& functions) {
    for (int key = console::key::f1; key <= console::key::f10; ++key) {
        if (functions[static_cast<std::size_t>(key)] == nullptr) continue;
        console.set_key_handler(key, [&console, key] {
            if (key == console::key::f10) disarm_all(console);
            throw RunFunction{key};
        });
        console.enable_key_event(key);
    }
    for (int key = console::key::up; key <= console::key::down; ++key) {
        const Move move = arrow_handlers[key - console::key::up];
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
                // From the moment F10's handler disarmed the events, the
                // activation is one step that no host signal cuts; its handler
                // read no keys since, so none has been acted on yet.
                std::optional<console::UninterruptedStep> activating;
                if (function_key == console::key::f10) activating.emplace(console);
                // The interrupted function is abandoned for good: keep what it
                // wrote and free its file numbers.
                console.close_all_files();
                functions[static_cast<std::size_t>(function_key)](console, state);
            }
            build_main_menu(console, state, functions);
        } catch (const RunFunction& request) {
            function_key = request.key;
        }
    }
}

void start_up(console::Console& console, const FunctionTable& functions) {
    console.hide_function_key_labels();
    // Before the title: later, the command would show for a moment the screen
    // cleared between the title and the menu.
    take_over_menu_draft(console);
    show_title_screen(console);
    console.set_colours(console::colour::black, console::colour::white);
    ProgramState state;
    run_dispatch_loop(
        console, state, [] {}, functions);
}

}  // namespace tarno::shell
