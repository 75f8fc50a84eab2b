#include "machine/terminal/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "machine/terminal/terminal_text.h"

namespace tarno::machine {

Terminal::Terminal(const TerminalChoices& choices)
    : signals_(device_.original_settings()),
      output_(signals_),
      screen_(choices, output_),
      input_(
          signals_, screen_.form().input, [this] { screen_.resized(); }, [this] { suspend(); }) {
    signals_.set_restore_bytes(screen_.restore_sequence());
    set_attention(signals_.attention_flag());
    device_.program_settings();
}

Terminal::~Terminal() {
    restore();
}

void Terminal::show(const ScreenImage& image) {
    if (!input_.terminal_gone()) screen_.show(image);  // nobody would see it
}

void Terminal::bell() {
    screen_.bell();
}

std::optional<KeyPress> Terminal::seen(std::optional<KeyPress> press) {
    if (!press || !screen_.too_small()) return press;
    screen_.bell();
    return std::nullopt;
}

std::optional<KeyPress> Terminal::take_key() {
    for (;;) {
        std::optional<KeyPress> press = input_.take();
        if (!press) return std::nullopt;
        if (seen(press)) return press;
    }
}

KeyPress Terminal::wait_key() {
    for (;;) {
        if (std::optional<KeyPress> press = seen(input_.wait())) return *press;
    }
}

std::optional<KeyPress> Terminal::wait_key_for(std::chrono::milliseconds length) {
    const auto end = std::chrono::steady_clock::now() + length;
    for (;;) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        std::optional<KeyPress> press = input_.wait_for(left);
        if (!press) return std::nullopt;
        if (seen(press)) return press;
    }
}

void Terminal::pause(std::chrono::milliseconds length) {
    input_.pause(length);
}

void Terminal::hold_ending_signals(bool held) {
    signals_.hold(held);
}

int Terminal::ending_signal() const {
    if (const int number = signals_.ending_signal()) return number;
    return input_.terminal_gone() ? SIGHUP : 0;
}

void Terminal::suspend() {
    screen_.suspend();
    device_.use_original_settings();
    signals_.stop_process();
    device_.program_settings();
    screen_.resume();
}

void Terminal::restore() {
    if (restored_) return;
    restored_ = true;
    // A stop now would take the screen back half given; and with the signal
    // keys off, Ctrl+C typed now is only a key, discarded with the rest of the
    // input at the very end.
    signals_.hold_job_control();
    device_.quiet_settings();
    screen_.end();
    if (screen_.last_image() && !input_.terminal_gone()) {
        // The last screen stands where the program drew it, from the top row,
        // with the shell's earlier lines scrolled up out of the way; so after
        // the exit to DOS the prompt comes on row 24 as DOS puts it.
        winsize size{};
        const int rows = ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_row : 25;
        output_.write(std::string(static_cast<std::size_t>(rows), '\n') + "\x1b[H\x1b[J");
        output_.write(final_screen_text(*screen_.last_image(), screen_.form()));
    }
    device_.restore_settings();
    signals_.release();
}

}  // namespace tarno::machine
