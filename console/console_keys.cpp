// Keys and key events of the console: each operation passes over the key
// router, which holds the whole key path.

#include <utility>

#include "console/console.h"

namespace tarno::console {

std::string Console::poll_key() {
    return router_.poll_key();
}

std::string Console::wait_for_key() {
    return router_.wait_for_key();
}

void Console::set_key_handler(int key, KeyHandler handler) {
    checkpoint();
    router_.events().set_handler(key, std::move(handler));
}

void Console::enable_key_event(int key) {
    checkpoint();
    router_.events().enable(key);
}

void Console::disable_key_event(int key) {
    checkpoint();
    router_.events().disable(key);
}

void Console::idle() {
    router_.idle();
}

}  // namespace tarno::console
