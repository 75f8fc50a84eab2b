#include "machine/terminal/terminal_device.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace tarno::machine {

TerminalDevice::TerminalDevice() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        throw std::runtime_error("standard input and standard output must both be a terminal");
    }
    if (tcgetattr(STDIN_FILENO, &original_) != 0) {
        throw std::runtime_error("the terminal's settings cannot be read");
    }
}

void TerminalDevice::restore_settings() const {
    tcsetattr(STDIN_FILENO, TCSADRAIN, &original_);
}

void TerminalDevice::write(std::string_view bytes) {
    std::fflush(stdout);
    while (!bytes.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace tarno::machine
