#include "machine/terminal/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "machine/terminal/terminal_text.h"

namespace tarno::machine {

Terminal::Terminal()
    : signals_(device_.original_settings()), input_(signals_, [this] { screen_.resized(); }) {}

Terminal::~Terminal() {
    restore();
}

void Terminal::show(const ScreenImage& image) {
    screen_.show(image);
}

void Terminal::bell() {
    screen_.bell();
}

std::optional<KeyPress> Terminal::take_key() {
    return input_.take();
}

KeyPress Terminal::wait_key() {
    return input_.wait();
}

void Terminal::pause(std::chrono::milliseconds length) {
    input_.pause(length);
}

void Terminal::restore() {
    if (restored_) return;
    restored_ = true;
    screen_.end();
    device_.restore_settings();
    signals_.release();
    if (screen_.last_image()) {
        // The last screen stands where the program drew it, from the top row,
        // with the shell's earlier lines scrolled up out of the way; so after
        // the exit to DOS the prompt comes on row 24 as DOS puts it.
        winsize size{};
        const int rows = ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_row : 25;
        TerminalDevice::write(std::string(static_cast<std::size_t>(rows), '\n') + "\x1b[H\x1b[J");
        TerminalDevice::write(final_screen_text(*screen_.last_image(), screen_.depth()));
    }
}

}  // namespace tarno::machine
