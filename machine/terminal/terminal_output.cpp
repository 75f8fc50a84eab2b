#include "machine/terminal/terminal_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "machine/host/write_all.h"

namespace tarno::machine {

TerminalOutput::TerminalOutput(TerminalSignals& signals)
    : signals_(signals), terminal_(signals.terminal_without_waiting()) {}

void TerminalOutput::write(std::string_view bytes) const {
    std::fflush(stdout);
    if (terminal_ < 0) {
        (void)write_all(STDOUT_FILENO, bytes);
        return;
    }
    while (!bytes.empty()) {
        const ssize_t put = ::write(terminal_, bytes.data(), bytes.size());
        if (put > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(put));
            continue;
        }
        if (put < 0 && errno == EINTR) continue;
        if (put == 0 || errno != EAGAIN) return;
        if (signals_.ending_signal() != 0) return;
        // Until the terminal takes more, or a signal comes: its handler wakes
        // the wait through the pipe, also when it comes just before it.
        pollfd waits[2] = {{terminal_, POLLOUT, 0}, {signals_.wake_descriptor(), POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0 && errno != EINTR) return;
        if (waits[1].revents & POLLIN) signals_.collect_notes();
    }
}

}  // namespace tarno::machine
