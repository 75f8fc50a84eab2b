#include "machine/terminal/terminal_output.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "machine/write_all.h"

namespace tarno::machine {

namespace {

int open_terminal_without_waiting() {
    char name[256];
    if (ttyname_r(STDOUT_FILENO, name, sizeof name) != 0) return -1;
    return ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

}  // namespace

TerminalOutput::TerminalOutput(TerminalSignals& signals)
    : signals_(signals), terminal_(open_terminal_without_waiting()) {}

void TerminalOutput::write(std::string_view bytes) const {
    std::fflush(stdout);
    if (!terminal_.is_open()) {
        (void)write_all(STDOUT_FILENO, bytes);
        return;
    }
    while (!bytes.empty()) {
        const ssize_t put = ::write(terminal_.get(), bytes.data(), bytes.size());
        if (put > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(put));
            continue;
        }
        if (put < 0 && errno == EINTR) continue;
        if (put == 0 || errno != EAGAIN) return;
        if (signals_.ending_signal() != 0) return;
        // Until the terminal takes more, or a signal comes: its handler wakes
        // the wait through the pipe, also when it comes just before it.
        pollfd waits[2] = {{terminal_.get(), POLLOUT, 0}, {signals_.wake_descriptor(), POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0 && errno != EINTR) return;
        if (waits[1].revents & POLLIN) signals_.collect_notes();
    }
}

}  // namespace tarno::machine
