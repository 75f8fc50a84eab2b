#pragma once
// The keyboard device: delivers PC key presses. Implemented by the terminal and by
// the scripted keyboard of the tests.

#include <chrono>
#include <csignal>
#include <optional>

#include "machine/devices/key_press.h"

namespace tarno::machine {

class Keyboard {
public:
    virtual ~Keyboard() = default;
    // Whether take_key may give a press or has something to act on; false is
    // sure: take_key would give nothing and do nothing. One load, so that a
    // checkpoint that finds nothing costs no call.
    bool worth_a_look() const { return attention_ == nullptr || *attention_ != 0; }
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

protected:
    // The device's flag behind worth_a_look, raised whenever take_key has
    // something to do; a device without one is looked at every time.
    void set_attention(const volatile std::sig_atomic_t* flag) { attention_ = flag; }

private:
    const volatile std::sig_atomic_t* attention_ = nullptr;
};

}  // namespace tarno::machine
