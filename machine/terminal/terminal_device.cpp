/*
 * Reads the tty's settings once, at construction, and builds each later mode from that saved copy,
 * so switching modes never piles up changes.
 */
#include "machine/terminal/terminal_device.h"

#include <unistd.h>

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

void TerminalDevice::program_settings() const {
    termios program = original_;
    program.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
    program.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR);
    // With ICANON off, read() returns as soon as one byte is there and no timer runs;
    // TerminalInput times unfinished sequences itself.
    program.c_cc[VMIN] = 1;
    program.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &program);
}

void TerminalDevice::quiet_settings() const {
    termios quiet = original_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ISIG | ECHO | ECHONL);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
}

void TerminalDevice::use_original_settings() const {
    tcsetattr(STDIN_FILENO, TCSANOW, &original_);
}

void TerminalDevice::restore_settings() const {
    // Left unread, typed keys would go to the shell (a Ctrl+C among them too).
    tcflush(STDIN_FILENO, TCIFLUSH);
    // Comes after the flush: under quiet_settings a typed Ctrl+C is still a plain byte to discard,
    // while with ISIG back it could raise a signal.
    use_original_settings();
}

}  // namespace tarno::machine
