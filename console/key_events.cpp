/*
 * Maps presses to event keys and keeps each key's handler, state and pending flag beside a queue
 * that decides which event is served next. record_press sets the flag and queues the key if it is
 * on; take_next removes it and marks it stopped. The caller then runs the handler and calls
 * handler_returned, which turns the key on again.
 */
#include "console/key_events.h"

#include <algorithm>
#include <utility>

#include "console/key_numbers.h"

namespace tarno::console {

namespace {

int arrow_key_of(std::uint8_t scan_code) {
    namespace s = machine::scan;
    switch (scan_code) {
        case s::up:
        case s::ctrl_up:
        case s::alt_up:
            return key::up;
        case s::left:
        case s::ctrl_left:
        case s::alt_left:
            return key::left;
        case s::right:
        case s::ctrl_right:
        case s::alt_right:
            return key::right;
        case s::down:
        case s::ctrl_down:
        case s::alt_down:
            return key::down;
        default:
            return 0;
    }
}

int function_key_of(std::uint8_t scan_code) {
    namespace s = machine::scan;
    // Each run covers ten consecutive codes: a code two past its start gives 2 + 1, key 3.
    for (std::uint8_t first : {s::f1, s::shift_f1, s::ctrl_f1, s::alt_f1}) {
        if (scan_code >= first && scan_code < first + 10) return scan_code - first + 1;
    }
    return 0;
}

}  // namespace

int event_key_of(machine::KeyPress press, bool line_entry) {
    const bool keypad_digit = press.character >= '0' && press.character <= '9';
    // In line entry a keypad digit falls through and ends as 0, because its character is not zero.
    if (press.keypad && !(line_entry && (press.ambiguous_arrow || keypad_digit)))
        return arrow_key_of(press.scan);
    if (press.character == 0) return function_key_of(press.scan);
    return 0;
}

void KeyEvents::set_handler(int key, KeyHandler handler) {
    entry_of(key).handler = std::move(handler);
}

void KeyEvents::enable(int key) {
    Entry& entry = entry_of(key);
    const bool was_stopped = entry.state == State::stopped;
    entry.state = State::on;
    if (was_stopped && entry.pending) queue(key);
}

void KeyEvents::disable(int key) {
    Entry& entry = entry_of(key);
    entry.state = State::off;
    entry.pending = false;
    // A key left in the queue would be served by take_next, which would turn it from off to
    // stopped.
    queue_.erase(std::remove(queue_.begin(), queue_.end(), key), queue_.end());
}

bool KeyEvents::record_press(int key) {
    Entry& entry = entry_of(key);
    if (entry.state == State::off) return false;
    if (entry.pending) return true;
    entry.pending = true;
    // A stopped key only keeps the flag; enable or handler_returned queues it later.
    if (entry.state == State::on) queue(key);
    return true;
}

void KeyEvents::queue(int key) {
    if (std::find(queue_.begin(), queue_.end(), key) == queue_.end()) queue_.push_back(key);
}

int KeyEvents::take_next() {
    if (queue_.empty()) return 0;
    const int key = queue_.front();
    queue_.pop_front();
    entry_of(key).pending = false;
    entry_of(key).state = State::stopped;
    return key;
}

void KeyEvents::handler_returned(int key) {
    Entry& entry = entry_of(key);
    // The handler may have switched its own key on or off; that choice stands.
    if (entry.state != State::stopped) return;
    entry.state = State::on;
    if (entry.pending) queue(key);
}

}  // namespace tarno::console
