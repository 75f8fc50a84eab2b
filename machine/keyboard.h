#pragma once
// The keyboard device: delivers PC key presses. Implemented by the terminal and by
// the scripted keyboard of the tests.

#include <chrono>
#include <optional>

#include "machine/key_press.h"

namespace tarno::machine {

class Keyboard {
public:
    virtual ~Keyboard() = default;
    // The next press if one is waiting; never blocks.
    virtual std::optional<KeyPress> take_key() = 0;
    // Blocks until a press comes.
    virtual KeyPress wait_key() = 0;
    // Blocks until a press comes or the time is over.
    virtual std::optional<KeyPress> wait_key_for(std::chrono::milliseconds length) = 0;
    // A short pause during which presses are still recorded by the device.
    virtual void pause(std::chrono::milliseconds length) = 0;
    // While held, a host signal that asks the run to end, or a terminal that
    // is gone, is only noted; once let go, the next look at the keyboard ends
    // the run for it (HostSignal).
    virtual void hold_ending_signals(bool held) = 0;
};

}  // namespace tarno::machine
