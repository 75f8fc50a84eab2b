#include "console/key_router.h"

#include <algorithm>
#include <optional>

#include "console/fallback_keys.h"
#include "console/key_text.h"

namespace tarno::console {

KeyRouter::KeyRouter(machine::Keyboard& keyboard, machine::Display& display, Screen& screen)
    : keyboard_(keyboard), display_(display), screen_(screen) {}

// ---- taking presses ----

void KeyRouter::collect_keys(Reader reader) {
    // Older presses go first, so that a held press is not overtaken by one still in the device.
    if (!held_.empty()) release_held();
    // Nearly every checkpoint finds nothing: one look at the device's flag.
    if (!keyboard_.worth_a_look()) return;
    while (const std::optional<machine::KeyPress> press = keyboard_.take_key())
        route(*press, reader);
}

void KeyRouter::block_for_press(Reader reader) {
    display_.show(screen_.image());
    route(keyboard_.wait_key(), reader);
}

void KeyRouter::route(machine::KeyPress press, Reader reader) {
    for (;;) {
        if (auto function_key = function_key_for_alt_digit(press))
            return take(*function_key, reader);
        if (reader != Reader::idle_menu || !is_escape(press)) return take(press, reader);
        const std::optional<machine::KeyPress> next = keyboard_.wait_key_for(escape_digit_wait);
        if (next) {
            if (auto function_key = function_key_for_digit(*next))
                return take(*function_key, reader);
        }
        take(press, reader);
        if (!next) return;
        // What followed the Esc is routed as a press of its own, an Esc too.
        press = *next;
    }
}

void KeyRouter::take(machine::KeyPress press, Reader reader) {
    const int key = event_key_of(press, reader == Reader::line_editor);
    if (key == 0 || events_.is_off(key)) {
        to_type_ahead(press);
    } else if (!held_.empty() || must_wait(key)) {
        // Once one press is held, later event presses join behind it even if their own key is
        // free, which keeps their order.
        if (room_to_wait()) held_.push_back({key, press});
    } else {
        events_.record_press(key);
    }
}

void KeyRouter::release_held() {
    // Recording a press of a key that is on queues its event, so must_wait then stops the loop:
    // three held F1 presses take three passes.
    while (!held_.empty() && !must_wait(held_.front().key)) {
        const HeldPress held = held_.front();
        held_.pop_front();
        // Disarmed meanwhile, the key is an ordinary one again.
        if (!events_.record_press(held.key)) to_type_ahead(held.press);
    }
}

void KeyRouter::to_type_ahead(machine::KeyPress press) {
    if (type_ahead_.size() < type_ahead_capacity || room_to_wait()) type_ahead_.push_back(press);
}

bool KeyRouter::room_to_wait() {
    // With 20 typed keys, 15 fill the buffer and 5 count as waiting.
    const std::size_t typed_waiting =
        type_ahead_.size() > type_ahead_capacity ? type_ahead_.size() - type_ahead_capacity : 0;
    if (held_.size() + typed_waiting < waiting_limit) {
        dropping_ = false;
        return true;
    }
    if (!dropping_) display_.bell();
    dropping_ = true;
    return false;
}

// ---- the waits ----

void KeyRouter::pass_checkpoint(Reader reader) {
    collect_keys(reader);
    // Held, the presses wait as pending events.
    if (handler_can_run()) run_pending_handler(reader);
}

void KeyRouter::run_pending_handler(Reader reader) {
    const int key = events_.take_next();
    // A copy: the handler may attach a new handler to its own key.
    const KeyHandler handler = events_.handler(key);
    const Screen::Pen pen = screen_.pen();
    // The destructor takes the key off the list even when the handler throws; otherwise must_wait
    // would go on holding its presses.
    struct Running {
        std::vector<int>& keys;
        Running(std::vector<int>& k, int key) : keys(k) { keys.push_back(key); }
        ~Running() { keys.pop_back(); }
    } running(running_handlers_, key);
    if (handler) handler();
    if (reader != Reader::idle_menu) screen_.restore(pen);
    events_.handler_returned(key);
}

std::string KeyRouter::poll_key() {
    checkpoint();
    if (type_ahead_.empty()) return {};
    const machine::KeyPress press = type_ahead_.front();
    type_ahead_.pop_front();
    return key_text(press);
}

std::string KeyRouter::wait_for_key() {
    for (;;) {
        std::string key = poll_key();
        // Empty also stands for a press that key_text drops, so the loop goes round again.
        if (!key.empty()) return key;
        // Presses that waited for their turn go on before the wait blocks.
        collect_keys(Reader::program);
        // Blocking with a key buffered or a handler ready would leave it unserved until another
        // press.
        if (type_ahead_.empty() && !handler_can_run()) block_for_press(Reader::program);
    }
}

// Event presses taken here are recorded or held but their handlers do not run, and only a typed
// key ends the loop.
machine::KeyPress KeyRouter::wait_typed_key() {
    collect_keys(Reader::line_editor);
    while (type_ahead_.empty()) block_for_press(Reader::line_editor);
    const machine::KeyPress press = type_ahead_.front();
    type_ahead_.pop_front();
    return press;
}

void KeyRouter::idle() {
    for (;;) {
        pass_checkpoint(Reader::idle_menu);
        // Presses that waited while the handler ran go on before the menu
        // blocks.
        collect_keys(Reader::idle_menu);
        if (!handler_can_run()) block_for_press(Reader::idle_menu);
    }
}

// ---- holds and ends ----

void KeyRouter::hold_interruptions() {
    // Only the outermost hold and its release reach the device, so each call needs its
    // counterpart.
    if (interruption_holds_++ == 0) keyboard_.hold_ending_signals(true);
}

void KeyRouter::let_go_interruptions() {
    if (--interruption_holds_ == 0) keyboard_.hold_ending_signals(false);
}

void KeyRouter::forget_presses() {
    held_.clear();
    type_ahead_.clear();
    while (keyboard_.take_key()) {
    }
}

void KeyRouter::wait_for_fresh_press(std::chrono::milliseconds settle) {
    keyboard_.pause(settle);
    forget_presses();
    // The press that ends the wait is consumed and never routed.
    keyboard_.wait_key();
}

std::size_t KeyRouter::type_ahead_size() const {
    return std::min(type_ahead_.size(), type_ahead_capacity);
}

}  // namespace tarno::console
