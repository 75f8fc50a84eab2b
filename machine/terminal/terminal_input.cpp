#include "machine/terminal/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string_view>
#include <utility>

#include "machine/devices/run_end.h"

namespace tarno::machine {

namespace {

// How long an unfinished sequence (a lone Esc) waits for its rest. A terminal
// sends a sequence in one write; nobody types Esc and a next key this fast.
constexpr std::chrono::milliseconds escape_wait{40};

// Bytes are read only while fewer presses than this wait, so a flood of input
// stays in the tty's own buffer.
constexpr std::size_t press_backlog = 256;

// How long the program runs on after a wake before the kernel's SIGIO is
// switched on again. A press is answered well within it, and a signal costs
// more than the switch; a program busy for longer learns of input by the
// signal, without a system call at each checkpoint.
constexpr std::chrono::milliseconds busy_after{1};

int poll_milliseconds(std::optional<std::chrono::steady_clock::duration> timeout) {
    if (!timeout) return -1;
    if (*timeout <= std::chrono::steady_clock::duration::zero()) return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*timeout).count());
}

}  // namespace

TerminalInput::TerminalInput(TerminalSignals& signals, InputEncoding encoding,
                             std::function<void()> on_resize, std::function<void()> on_stop)
    : signals_(signals),
      on_resize_(std::move(on_resize)),
      on_stop_(std::move(on_stop)),
      decoder_(encoding) {
    signals_.notify_input(STDIN_FILENO);
}

std::optional<KeyPress> TerminalInput::take() {
    // Lowered before the look: what comes from here on raises it again.
    signals_.lower_attention();
    end_if_asked();
    if (!signals_.input_signalled() && Clock::now() - woke_ >= busy_after)
        signals_.signal_input(true);
    // Checkpoints come between any two steps of the program, up to millions a
    // second in a long file loop: the terminal is looked at only when input
    // or a signal came since the last look, which the signal handlers note.
    // A sequence cut short waits for its rest behind the presses before it.
    if (decoder_.waiting() == 0) {
        if (signals_.take_attention()) receive(Clock::duration::zero());
        settle_partial();
    }
    std::optional<KeyPress> press = decoder_.next();
    if (decoder_.waiting() > 0 || decoder_.has_partial() || gone_ || !signals_.input_signalled())
        signals_.keep_looking();
    return press;
}

KeyPress TerminalInput::wait() {
    return *wait_until(std::nullopt);
}

std::optional<KeyPress> TerminalInput::wait_for(std::chrono::milliseconds length) {
    return wait_until(Clock::now() + length);
}

std::optional<KeyPress> TerminalInput::wait_until(std::optional<Clock::time_point> deadline) {
    // A signal that came goes before presses that wait.
    if (signals_.take_attention()) receive(Clock::duration::zero());
    for (;;) {
        settle_partial();
        if (auto press = decoder_.next()) return press;
        const Clock::time_point now = Clock::now();
        if (deadline && now >= *deadline) return std::nullopt;
        std::optional<Clock::duration> timeout;
        if (deadline) timeout = *deadline - now;
        if (decoder_.has_partial() && (!timeout || partial_deadline_ - now < *timeout)) {
            timeout = partial_deadline_ - now;
        }
        receive(timeout);
    }
}

void TerminalInput::pause(std::chrono::milliseconds length) {
    const Clock::time_point end = Clock::now() + length;
    for (;;) {
        settle_partial();
        const Clock::time_point now = Clock::now();
        if (now >= end) return;
        Clock::duration timeout = end - now;
        if (decoder_.has_partial()) timeout = std::min(timeout, partial_deadline_ - now);
        receive(timeout);
    }
}

void TerminalInput::end_if_asked() const {
    if (signals_.held()) return;
    const int signal_number = signals_.ending_signal() ? signals_.ending_signal()
                              : gone_                  ? SIGHUP
                                                       : 0;
    if (signal_number == 0) return;
    signals_.keep_looking();  // every later look ends the run too
    throw HostSignal(signal_number);
}

void TerminalInput::receive(std::optional<Clock::duration> timeout) {
    // A resize or stop that came while a frame waited for the terminal was
    // taken from the pipe there: it is acted on now, without sleeping.
    const bool kept = signals_.notes_kept();
    if (kept) timeout = Clock::duration::zero();
    pollfd descriptors[2] = {
        {decoder_.waiting() < press_backlog && !gone_ ? STDIN_FILENO : -1, POLLIN, 0},
        {signals_.wake_descriptor(), POLLIN, 0},
    };
    const bool asleep = !timeout || *timeout > Clock::duration::zero();
    if (asleep) signals_.signal_input(false);
    const int ready = poll(descriptors, 2, poll_milliseconds(timeout));
    if (asleep) woke_ = Clock::now();
    const TerminalSignals::Notes notes = kept || (ready > 0 && (descriptors[1].revents & POLLIN))
                                             ? signals_.take_notes()
                                             : TerminalSignals::Notes{};
    end_if_asked();
    if (notes.stop) on_stop_();
    if (notes.resized) on_resize_();
    if (ready <= 0) return;  // timeout, or interrupted: the signal's byte waits in the pipe
    if (descriptors[0].revents & POLLIN) {
        read_bytes();
    } else if (descriptors[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        gone_ = true;
        end_if_asked();
    }
}

void TerminalInput::read_bytes() {
    char bytes[1024];
    signals_.reading_input();
    const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
    if (count > 0) {
        if (static_cast<std::size_t>(count) == sizeof bytes)
            signals_.keep_attention();  // maybe more
        decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(count)));
        if (decoder_.has_partial()) partial_deadline_ = Clock::now() + escape_wait;
        return;
    }
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
    gone_ = true;  // end of input: the terminal is gone
    end_if_asked();
}

void TerminalInput::settle_partial() {
    if (!decoder_.has_partial() || Clock::now() < partial_deadline_) return;
    // The rest may wait unread in the terminal: the wait is for bytes that
    // did not come.
    receive(Clock::duration::zero());
    if (decoder_.has_partial() && Clock::now() >= partial_deadline_) decoder_.finish_partial();
}

}  // namespace tarno::machine
