#pragma once
// The display side of the terminal: draws screen images by the terminal's
// terminfo description, only the cells that changed and each frame in one
// write, in the DOS colours and with code page 437 glyphs as far as the
// terminal can show them (see terminal_form.h). A terminal smaller than 80x25
// shows a notice instead, until it is enlarged.

#include <optional>
#include <string>

#include "machine/devices/screen_image.h"
#include "machine/terminal/frame_encoder.h"
#include "machine/terminal/terminal_form.h"
#include "machine/terminal/terminal_output.h"

namespace tarno::machine {

class TerminalScreen {
public:
    // Reads the terminal's description (TERM) and takes the screen over: the
    // alternate screen, the cursor hidden, the keypad in application mode (so
    // it is told apart where the terminal can). Throws std::runtime_error when
    // the terminal type is unknown or cannot place the cursor.
    // Everything goes to the terminal through `output`.
    TerminalScreen(const TerminalChoices& choices, const TerminalOutput& output);
    ~TerminalScreen();
    TerminalScreen(const TerminalScreen&) = delete;
    TerminalScreen& operator=(const TerminalScreen&) = delete;

    void show(const ScreenImage& image);
    // The terminal changed its size: everything is drawn again.
    void resized();
    void bell();
    // Gives the screen back: the normal screen, the cursor visible in its
    // normal shape, the keypad in its normal mode, the colours reset. Safe to
    // repeat.
    void end();
    // Before the process stops for a while: the screen is given back as by
    // end(); resume() takes it over again and draws it whole.
    void suspend();
    void resume();
    // Smaller than 80x25, by what the terminal itself reports (never by
    // exported LINES or COLUMNS): the notice is shown instead of the screen.
    bool too_small() const;
    // The bytes that give the screen back (what end() writes), ending in CR LF.
    std::string restore_sequence() const;

    const TerminalForm& form() const { return form_; }
    // The image last asked for, drawn or not.
    const std::optional<ScreenImage>& last_image() const { return latest_; }

private:
    TerminalScreen(TerminalDescription terminal, const TerminalChoices& choices,
                   const TerminalOutput& output);
    void take_over() const;
    // The shape is reset when one was set, or always.
    std::string give_back(bool reset_shape) const;
    void read_size();
    void show_notice();

    const TerminalOutput& output_;
    TerminalForm form_;
    FrameEncoder encoder_;
    int rows_ = 0;
    int columns_ = 0;
    std::optional<ScreenImage> latest_;
    bool notice_shown_ = false;
    bool ended_ = false;
};

}  // namespace tarno::machine
