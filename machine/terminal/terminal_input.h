#pragma once
// The keyboard side of the terminal: reads standard input, decodes the bytes
// into key presses, and wakes up for signals: an ending signal, or a terminal
// that is gone, throws HostSignal unless the signals are held; a resize and a
// stop are passed on.

#include <chrono>
#include <functional>
#include <optional>

#include "machine/terminal/key_decoder.h"
#include "machine/terminal/terminal_signals.h"

namespace tarno::machine {

class TerminalInput {
public:
    TerminalInput(TerminalSignals& signals, InputEncoding encoding, std::function<void()> on_resize,
                  std::function<void()> on_stop);

    // A press if one is waiting; never blocks. Looks at the terminal only
    // when input (or a signal) came since the last look, so that a busy program
    // does not pay a system call for each look, and misses no press.
    std::optional<KeyPress> take();
    // Blocks until a press comes; asleep while nothing happens.
    KeyPress wait();
    // Blocks until a press comes or the time is over.
    std::optional<KeyPress> wait_for(std::chrono::milliseconds length);
    // Sleeps for the length, still recording presses.
    void pause(std::chrono::milliseconds length);

    // Whether the terminal hung up or its input ended.
    bool terminal_gone() const { return gone_; }

private:
    using Clock = std::chrono::steady_clock;

    // Waits for a press until the deadline, for ever without one.
    std::optional<KeyPress> wait_until(std::optional<Clock::time_point> deadline);

    // Waits up to `timeout` (for ever if none) for bytes or a signal and takes
    // what came.
    void receive(std::optional<Clock::duration> timeout);
    void read_bytes();
    // Throws HostSignal for a signal that came, or a terminal that is gone,
    // unless the signals are held.
    void end_if_asked() const;
    // Gives a sequence that stopped short its ending once its wait is over.
    void settle_partial();

    TerminalSignals& signals_;
    std::function<void()> on_resize_;
    std::function<void()> on_stop_;
    KeyDecoder decoder_;
    Clock::time_point partial_deadline_{};
    Clock::time_point woke_{};  // when a wait that slept last woke
    bool gone_ = false;
};

}  // namespace tarno::machine
