#pragma once
// The real terminal as display and keyboard: the cell model drawn by the
// terminal's terminfo description with the DOS colours and code page 437
// glyphs, and PC key presses decoded from what the terminal sends.

#include <chrono>
#include <optional>

#include "machine/devices/display.h"
#include "machine/devices/keyboard.h"
#include "machine/terminal/terminal_device.h"
#include "machine/terminal/terminal_input.h"
#include "machine/terminal/terminal_output.h"
#include "machine/terminal/terminal_screen.h"
#include "machine/terminal/terminal_signals.h"

namespace tarno::machine {

class Terminal : public Display, public Keyboard {
public:
    // Takes over the terminal on standard input and output. Installs handlers
    // for the signals that end a process: the keyboard then throws HostSignal.
    // Throws std::runtime_error when standard input or output is not a terminal.
    explicit Terminal(const TerminalChoices& choices = {});
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    void show(const ScreenImage& image) override;
    void bell() override;
    std::optional<KeyPress> take_key() override;
    KeyPress wait_key() override;
    std::optional<KeyPress> wait_key_for(std::chrono::milliseconds length) override;
    void pause(std::chrono::milliseconds length) override;
    void hold_ending_signals(bool held) override;

    // The first ending signal that came (also one that came while held), or 0;
    // SIGHUP for a terminal that is gone.
    int ending_signal() const;

    // While the terminal is too small for the screen, every press is dropped
    // with the bell: nothing may act unseen.

    // Gives the terminal back and leaves the last screen readable in it, with
    // the cursor where the program left it; never waits for keys, and lets no
    // typed key end or stop the process meanwhile. Safe to call more than once.
    void restore();

private:
    // Gives the terminal back while the process is stopped, and takes it again.
    void suspend();
    // The press unless it came while the notice is shown.
    std::optional<KeyPress> seen(std::optional<KeyPress> press);

    TerminalDevice device_;  // first: the settings of the start are kept before anything changes
    TerminalSignals signals_;
    TerminalOutput output_;
    TerminalScreen screen_;
    TerminalInput input_;
    bool restored_ = false;
};

}  // namespace tarno::machine
