// Keys and key events of the console: taking presses from the keyboard device,
// routing them to the key events or the type-ahead buffer, poll_key, the
// waiting loops and the event checkpoint.

#include <algorithm>
#include <utility>

#include "console/console.h"
#include "console/fallback_keys.h"
#include "console/key_text.h"
#include "machine/machine.h"

namespace tarno::console {

bool Console::device_press(machine::KeyPress& press) {
    if (looked_ahead_) {
        press = *std::exchange(looked_ahead_, std::nullopt);
        return true;
    }
    // The look of nearly every checkpoint, which mostly finds nothing.
    const std::optional<machine::KeyPress> taken = machine_.keyboard().take_key();
    if (!taken) return false;
    press = *taken;
    return true;
}

machine::KeyPress Console::wait_device_press() {
    if (looked_ahead_) return *std::exchange(looked_ahead_, std::nullopt);
    refresh();
    return machine_.keyboard().wait_key();
}

machine::KeyPress Console::with_stand_ins(machine::KeyPress press, bool line_entry) {
    if (auto function_key = function_key_for_alt_digit(press)) return *function_key;
    if (line_entry || !is_escape(press)) return press;
    const std::optional<machine::KeyPress> next =
        machine_.keyboard().wait_key_for(escape_digit_wait);
    if (next) {
        if (auto function_key = function_key_for_digit(*next)) return *function_key;
        looked_ahead_ = function_key_for_alt_digit(*next).value_or(*next);
    }
    return press;
}

int Console::armed_event_of(machine::KeyPress press, bool line_entry) const {
    const int key = event_key_of(press, line_entry);
    return key != 0 && !events_.is_off(key) ? key : 0;
}

bool Console::must_be_held(machine::KeyPress press, bool line_entry) const {
    const int key = armed_event_of(press, line_entry);
    if (key == 0) return false;
    return events_.any_queued() || std::find(running_handlers_.begin(), running_handlers_.end(),
                                             key) != running_handlers_.end();
}

void Console::take(machine::KeyPress press, bool line_entry) {
    const bool keeps_order =
        !held_.empty() && (!line_entry || armed_event_of(press, line_entry) != 0);
    if (keeps_order || must_be_held(press, line_entry)) {
        held_.push_back(press);
    } else {
        route(press, line_entry);
    }
}

void Console::release_held(bool line_entry) {
    bool event_waits = false;  // a held event press that later ones must not pass
    for (auto it = held_.begin(); it != held_.end();) {
        const bool event = armed_event_of(*it, line_entry) != 0;
        if (!(event && event_waits) && !must_be_held(*it, line_entry)) {
            route(*it, line_entry);
            it = held_.erase(it);
            continue;
        }
        if (!line_entry) return;
        event_waits = event_waits || event;
        ++it;
    }
}

void Console::collect_keys(bool line_entry) {
    if (!held_.empty()) release_held(line_entry);
    // While the line editor reads, the keys it has not taken yet stay with the
    // keyboard device, so that a pasted line longer than the type-ahead buffer
    // arrives whole; elsewhere a press that finds the buffer full is dropped.
    while ((held_.empty() || line_entry) &&
           !(line_entry && type_ahead_.size() >= type_ahead_capacity)) {
        machine::KeyPress press;
        if (!device_press(press)) return;
        take(with_stand_ins(press, line_entry), line_entry);
    }
}

void Console::block_for_press(bool line_entry) {
    take(with_stand_ins(wait_device_press(), line_entry), line_entry);
}

void Console::route(machine::KeyPress press, bool line_entry) {
    const int key = event_key_of(press, line_entry);
    if (key != 0 && events_.record_press(key)) return;
    if (type_ahead_.size() >= type_ahead_capacity) {
        machine_.display().bell();  // full, as a PC keyboard buffer beeps
        return;
    }
    type_ahead_.push_back(press);
}

void Console::forget_presses() {
    held_.clear();
    looked_ahead_.reset();
    while (machine_.keyboard().take_key()) {
    }
}

std::string Console::poll_key() {
    checkpoint();
    if (type_ahead_.empty()) return {};
    const machine::KeyPress press = type_ahead_.front();
    type_ahead_.pop_front();
    return key_text(press);
}

std::string Console::wait_for_key() {
    for (;;) {
        std::string key = poll_key();
        if (!key.empty()) return key;
        if (type_ahead_.empty() && !handler_can_run()) block_for_press();
    }
}

machine::KeyPress Console::wait_typed_key() {
    collect_keys(true);
    while (type_ahead_.empty()) block_for_press(true);
    const machine::KeyPress press = type_ahead_.front();
    type_ahead_.pop_front();
    return press;
}

void Console::set_key_handler(int key, KeyHandler handler) {
    checkpoint();
    events_.set_handler(key, std::move(handler));
}

void Console::enable_key_event(int key) {
    checkpoint();
    events_.enable(key);
}

void Console::disable_key_event(int key) {
    checkpoint();
    events_.disable(key);
}

bool Console::handler_can_run() const {
    return interruption_holds_ == 0 && events_.any_queued();
}

void Console::checkpoint() {
    collect_keys();
    // Held, the presses wait as pending events.
    if (interruption_holds_ == 0 && events_.any_queued()) run_pending_handler();
}

void Console::run_pending_handler() {
    const int key = events_.take_next();
    // A copy: the handler may attach a new handler to its own key.
    const KeyHandler handler = events_.handler(key);
    struct Running {
        std::vector<int>& keys;
        Running(std::vector<int>& k, int key) : keys(k) { keys.push_back(key); }
        ~Running() { keys.pop_back(); }
    } running(running_handlers_, key);
    if (handler) handler();
    events_.handler_returned(key);
}

void Console::idle() {
    for (;;) {
        checkpoint();
        if (!handler_can_run()) block_for_press();
    }
}

}  // namespace tarno::console
