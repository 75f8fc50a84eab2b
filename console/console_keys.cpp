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

// Gives the next press without blocking. A press that with_stand_ins read too far comes before
// anything from the device, which keeps the order of typing.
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
    // A reader about to block may have drawn since the last refresh, so the image is shown first.
    refresh();
    return machine_.keyboard().wait_key();
}

// Alt with a digit stands for a function key with every reader. Escape followed by a digit does so
// only at the idle menu, because telling the two apart means pausing after Escape. Escape then x
// gives Escape now and leaves x in looked_ahead_ for the next read.
machine::KeyPress Console::with_stand_ins(machine::KeyPress press, Reader reader) {
    if (auto function_key = function_key_for_alt_digit(press)) return *function_key;
    if (reader != Reader::idle_menu || !is_escape(press)) return press;
    const std::optional<machine::KeyPress> next =
        machine_.keyboard().wait_key_for(escape_digit_wait);
    if (next) {
        if (auto function_key = function_key_for_digit(*next)) return *function_key;
        // The slot is free here: the press in hand either came out of it or was read from the
        // device while it was empty.
        looked_ahead_ = function_key_for_alt_digit(*next).value_or(*next);
    }
    return press;
}

// An armed key waits while another event is queued or while its own handler is running, even if
// that handler has been interrupted by another one.
bool Console::must_wait(int key) const {
    return events_.any_queued() || std::find(running_handlers_.begin(), running_handlers_.end(),
                                             key) != running_handlers_.end();
}

// Both waiting queues share one limit. The bell sounds for the first press dropped, then stays
// quiet until a press finds room again.
bool Console::room_to_wait() {
    if (waiting_events_.size() + waiting_typed_.size() < waiting_limit) {
        dropping_ = false;
        return true;
    }
    if (!dropping_) machine_.display().bell();
    dropping_ = true;
    return false;
}

void Console::to_type_ahead(machine::KeyPress press) {
    // A press goes straight to the buffer only if no earlier typed press is waiting, otherwise it
    // would overtake it.
    if (waiting_typed_.empty() && type_ahead_.size() < type_ahead_capacity) {
        type_ahead_.push_back(press);
    } else if (room_to_wait()) {
        waiting_typed_.push_back(press);
    }
}

void Console::take(machine::KeyPress press, Reader reader) {
    const int key = event_key_of(press, reader == Reader::line_editor);
    if (key == 0 || events_.is_off(key)) {
        to_type_ahead(press);
    } else if (!waiting_events_.empty() || must_wait(key)) {
        // The press is kept with its key, so it can still become typed input if the key is
        // disarmed before its turn.
        if (room_to_wait()) waiting_events_.push_back({key, press});
    } else {
        events_.record_press(key);
    }
}

void Console::release_waiting() {
    // Only the front is looked at. If it must wait, the presses behind it wait too, which keeps
    // their order.
    while (!waiting_events_.empty() && !must_wait(waiting_events_.front().key)) {
        const EventPress waited = waiting_events_.front();
        // Removed before it is passed on, so its place counts as free: with the queues full, a
        // press that turns into a typed one still finds room.
        waiting_events_.pop_front();
        // Disarmed meanwhile, the key is an ordinary one again.
        if (!events_.record_press(waited.key)) to_type_ahead(waited.press);
    }
    while (!waiting_typed_.empty() && type_ahead_.size() < type_ahead_capacity) {
        type_ahead_.push_back(waiting_typed_.front());
        waiting_typed_.pop_front();
    }
}

void Console::collect_keys(Reader reader) {
    // Presses that waited are older than those on the device, so they go first.
    if (!waiting_events_.empty() || !waiting_typed_.empty()) release_waiting();
    machine::KeyPress press;
    while (device_press(press)) take(with_stand_ins(press, reader), reader);
}

void Console::block_for_press(Reader reader) {
    take(with_stand_ins(wait_device_press(), reader), reader);
}

void Console::forget_presses() {
    waiting_events_.clear();
    waiting_typed_.clear();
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
        // Presses that waited for their turn go on before the wait blocks.
        collect_keys();
        // Blocks only if there is neither a key to return nor a handler to run; in both other
        // cases the next poll_key has work to do.
        if (type_ahead_.empty() && !handler_can_run()) block_for_press();
    }
}

// Passes no checkpoint, so no handler runs while a line is being edited; presses of armed keys are
// still collected and kept.
machine::KeyPress Console::wait_typed_key() {
    collect_keys(Reader::line_editor);
    while (type_ahead_.empty()) block_for_press(Reader::line_editor);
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
    pass_checkpoint(Reader::program);
}

void Console::pass_checkpoint(Reader reader) {
    collect_keys(reader);
    // Held, the presses wait as pending events.
    if (handler_can_run()) run_pending_handler(reader);
}

void Console::run_pending_handler(Reader reader) {
    const int key = events_.take_next();
    // A copy: the handler may attach a new handler to its own key.
    const KeyHandler handler = events_.handler(key);
    // The handler may move the cursor or change colours, and the interrupted program must go on
    // drawing where it was. The idle menu doesn't get its pen back.
    const Screen::Pen pen = screen_.pen();
    // The destructor takes the key off the list even when the handler leaves by an exception.
    // Handlers can nest through their own checkpoints, and the last one started ends first, so
    // pop_back removes the right key.
    struct Running {
        std::vector<int>& keys;
        Running(std::vector<int>& k, int key) : keys(k) { keys.push_back(key); }
        ~Running() { keys.pop_back(); }
    } running(running_handlers_, key);
    if (handler) handler();
    if (reader != Reader::idle_menu) screen_.restore(pen);
    events_.handler_returned(key);
}

void Console::idle() {
    for (;;) {
        pass_checkpoint(Reader::idle_menu);
        // Presses that waited while the handler ran go on before the menu
        // blocks.
        collect_keys(Reader::idle_menu);
        // With a handler ready, the loop goes round to run it instead of blocking.
        if (!handler_can_run()) block_for_press(Reader::idle_menu);
    }
}

}  // namespace tarno::console
