#include "machine/terminal/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace tarno::machine {

namespace {

constexpr std::array<int, 4> watched_signals = {SIGTERM, SIGHUP, SIGINT, SIGWINCH};

// What the handler may touch: the one unavoidable piece of process-wide state.
struct HandlerState {
    volatile std::sig_atomic_t ending_signal = 0;
    int write_end = -1;
    termios original_settings{};
    std::array<struct sigaction, watched_signals.size()> previous{};
};
HandlerState handler_state;

void on_signal(int number) {
    const int saved_errno = errno;
    if (number != SIGWINCH) {
        if (handler_state.ending_signal != 0) {
            // Asked twice: the program did not get to it; end here, terminal first.
            tcsetattr(STDIN_FILENO, TCSANOW, &handler_state.original_settings);
            constexpr char show_cursor[] = "\x1b[0m\x1b[?25h\r\n";
            (void)!write(STDOUT_FILENO, show_cursor, sizeof show_cursor - 1);
            _exit(128 + number);
        }
        handler_state.ending_signal = number;
    }
    const char byte = number == SIGWINCH ? 'w' : 'e';
    (void)!write(handler_state.write_end, &byte, 1);  // a full pipe wakes the reader anyway
    errno = saved_errno;
}

}  // namespace

TerminalSignals::TerminalSignals(const termios& original_settings) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("no pipe could be made for the signal handling");
    }
    read_end_ = FileDescriptor(ends[0]);
    write_end_ = FileDescriptor(ends[1]);
    handler_state.write_end = write_end_.get();
    handler_state.ending_signal = 0;
    handler_state.original_settings = original_settings;
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < watched_signals.size(); ++i) {
        sigaction(watched_signals[i], &action, &handler_state.previous[i]);
    }
}

TerminalSignals::~TerminalSignals() {
    release();
    handler_state.write_end = -1;
}

bool TerminalSignals::take_resize() {
    bool resized = false;
    char bytes[64];
    for (;;) {
        const ssize_t count = read(read_end_.get(), bytes, sizeof bytes);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        for (ssize_t i = 0; i < count; ++i) resized = resized || bytes[i] == 'w';
    }
    return resized;
}

int TerminalSignals::ending_signal() const {
    return handler_state.ending_signal;
}

void TerminalSignals::release() {
    if (released_) return;
    released_ = true;
    for (std::size_t i = 0; i < watched_signals.size(); ++i) {
        sigaction(watched_signals[i], &handler_state.previous[i], nullptr);
    }
}

}  // namespace tarno::machine
