#pragma once
// The key path, from the keyboard device to the handlers: takes presses at
// checkpoints and waits, routes each to the key events or the type-ahead
// buffer, and runs the pending handlers. The console's key operations are
// passes over it.
//
// Where a press can be, in order:
//  1. in the keyboard device (the terminal's decoder), until a checkpoint or a
//     wait takes it. Taking routes it at once; an Esc at the idle menu is
//     looked past first, for up to a second, for a digit: Esc and the digit
//     become one function key press, or the two are routed one after the
//     other. Nothing is kept between the two.
//  2. a press of an armed key event: held, in order, while another event is
//     pending or while its own key's handler runs (so repeats that come
//     together each get their turn); it goes on at a later pass.
//  3. pending in the key events table, one flag per key, until a checkpoint
//     runs its handler; the handler runs on the stack of running handlers.
//  A press that raises no armed event goes to the type-ahead queue instead of
//  2 and 3, and stays there until poll_key, wait_for_key or the line editor
//  reads it; a held press whose event was disarmed meanwhile joins it there.
//
// Who reads decides what some presses mean: the program's own waits (poll_key,
// wait_for_key, every checkpoint), the idle main menu, or the line editor, where
// an arrow the terminal does not tell apart and the keypad's digits edit and
// type instead of raising the arrow events.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "console/key_events.h"
#include "console/screen.h"
#include "machine/devices/display.h"
#include "machine/devices/key_press.h"
#include "machine/devices/keyboard.h"

namespace tarno::console {

class KeyRouter {
public:
    // The PC keyboard buffer's size; keys typed past it wait behind it, in order.
    static constexpr std::size_t type_ahead_capacity = 15;
    // Presses that wait past the buffer, held or typed: at most this many
    // (about 64 KiB of typed input); past that a press is dropped, with one
    // bell for the lot.
    static constexpr std::size_t waiting_limit = 65536;

    // The screen is refreshed before a wait blocks, and a handler that runs
    // nested in a function leaves its pen as it found it.
    KeyRouter(machine::Keyboard& keyboard, machine::Display& display, Screen& screen);
    KeyRouter(const KeyRouter&) = delete;
    KeyRouter& operator=(const KeyRouter&) = delete;

    KeyEvents& events() { return events_; }
    const KeyEvents& events() const { return events_; }

    // Takes what the device has, then runs at most one pending handler. Inline
    // for the checkpoint that finds nothing, nearly every one.
    void checkpoint() {
        if (!keyboard_.worth_a_look() && !handler_can_run() &&
            (held_.empty() || must_wait(held_.front().key)))
            return;
        pass_checkpoint(Reader::program);
    }
    // A checkpoint, then the next key of the type-ahead buffer as its text;
    // empty for none or for a key that is dropped.
    std::string poll_key();
    // Repeats poll_key until a key comes, blocking on the device between passes.
    std::string wait_for_key();
    // The line editor's next typed key, blocking; no handler runs meanwhile.
    machine::KeyPress wait_typed_key();
    // The idle main menu: checkpoints for ever, blocking while none is pending.
    [[noreturn]] void idle();

    // While held (holds nest), pending handlers wait and the device only notes
    // a signal that asks the run to end.
    void hold_interruptions();
    void let_go_interruptions();

    // Drops every press not yet read, the device's included.
    void forget_presses();
    // For "Hit any key": after `settle`, drops what came before and waits for
    // a press; the caller has refreshed the screen.
    void wait_for_fresh_press(std::chrono::milliseconds settle);

    // The keys in the PC keyboard buffer (at most its capacity), for tests.
    std::size_t type_ahead_size() const;

private:
    enum class Reader { program, idle_menu, line_editor };
    struct HeldPress {
        int key;  // the key number it raised when it was taken
        machine::KeyPress press;
    };

    void collect_keys(Reader reader);
    // Refreshes the screen, blocks until the device gives a press, routes it.
    void block_for_press(Reader reader);
    // Turns stand-ins (Alt+digit, and at the idle menu Esc then a digit) into
    // their function keys, then takes the press.
    void route(machine::KeyPress press, Reader reader);
    void take(machine::KeyPress press, Reader reader);
    // Whether a press of event key `key` must wait for its turn. A terminal
    // hands over several presses at once (a paste, a slow link); taken
    // together, repeats of one key would melt into one pending event. So an
    // event press waits while another event is queued, or while its own
    // handler runs. Held presses and typed keys wait apart, each in its order:
    // a full buffer never holds back a key event, and no handler runs before a
    // line entry ends anyway.
    bool must_wait(int key) const {
        return events_.any_queued() || std::find(running_handlers_.begin(), running_handlers_.end(),
                                                 key) != running_handlers_.end();
    }
    void release_held();
    void to_type_ahead(machine::KeyPress press);
    // Whether one more press may wait past the buffer; the bell when not.
    bool room_to_wait();
    bool handler_can_run() const { return interruption_holds_ == 0 && events_.any_queued(); }
    void pass_checkpoint(Reader reader);
    // Runs the first pending key event's handler. One that runs nested in a
    // function (not at the idle menu) leaves the colours and the cursor as it
    // found them, so the function goes on printing as it was.
    void run_pending_handler(Reader reader);

    machine::Keyboard& keyboard_;
    machine::Display& display_;
    Screen& screen_;
    KeyEvents events_;
    std::deque<HeldPress> held_;
    // The keyboard buffer, then the keys that wait for room in it.
    std::deque<machine::KeyPress> type_ahead_;
    std::vector<int> running_handlers_;  // key numbers, innermost last
    bool dropping_ = false;              // the bell for presses past the limit has sounded
    int interruption_holds_ = 0;
};

}  // namespace tarno::console
