#pragma once
// The table of the fourteen key events (1..10 = F1..F10, 11 Up, 12 Left,
// 13 Right, 14 Down): handler, state off / on / stopped, pending flag, and the
// first-in-first-out queue of pending key numbers.

#include <array>
#include <deque>
#include <functional>

#include "console/key_numbers.h"
#include "machine/devices/key_press.h"

namespace tarno::console {

using KeyHandler = std::function<void()>;

// The key number a press raises when its event is armed, or 0 for none. Function
// keys count with any shift key; arrows only from the numeric keypad, with or
// without Num Lock. An arrow the terminal does not tell apart is the keypad's,
// except for the line editor (`line_entry`), which takes it as the cursor
// block's; there the keypad's digits (Num Lock on) type their digit too.
int event_key_of(machine::KeyPress press, bool line_entry = false);

class KeyEvents {
public:
    void set_handler(int key, KeyHandler handler);
    void enable(int key);
    void disable(int key);

    // Records a press of event key `key`. Returns false when the key is off: the
    // press then belongs in the type-ahead buffer.
    bool record_press(int key);

    bool any_queued() const { return !queue_.empty(); }
    // Takes the first queued key: clears its pending flag and stops it.
    // Returns 0 when none is queued.
    int take_next();
    // After the handler of `key` returned: a stopped key is on again, and a
    // press that came meanwhile is queued.
    void handler_returned(int key);
    const KeyHandler& handler(int key) const { return entry_of(key).handler; }

    bool is_on(int key) const { return entry_of(key).state == State::on; }
    bool is_off(int key) const { return entry_of(key).state == State::off; }
    bool is_pending(int key) const { return entry_of(key).pending; }

private:
    enum class State { off, on, stopped };
    struct Entry {
        KeyHandler handler;
        State state = State::off;
        bool pending = false;
    };
    void queue(int key);
    Entry& entry_of(int key) { return entries_.at(static_cast<std::size_t>(key)); }
    const Entry& entry_of(int key) const { return entries_.at(static_cast<std::size_t>(key)); }

    std::array<Entry, key::event_count + 1> entries_{};  // index 0 unused
    std::deque<int> queue_;
};

}  // namespace tarno::console
