#pragma once
// Runs a program on a real terminal for tests: a detached tmux session on a
// private server, keys sent with send-keys, the screen read back with
// capture-pane and its SGR codes parsed into cells.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarno::testing {

// One cell as the pane shows it. Colours are terminal (ANSI) numbers 0..255,
// -1 for the terminal's default.
struct PaneCell {
    std::string glyph = " ";  // UTF-8
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool blink = false;
    bool underline = false;
    bool reverse = false;
    // The foreground as seen: a bold low colour shows as its bright twin.
    int shown_foreground() const {
        return bold && foreground >= 0 && foreground < 8 ? foreground + 8 : foreground;
    }
    // A blank shows neither its foreground nor blink: whether the cell looks
    // as one of that foreground and blink would.
    bool blank() const { return glyph == " " && !underline && !reverse; }
    bool looks_foreground(int colour) const { return blank() || shown_foreground() == colour; }
    bool looks_blinking(bool blinking) const { return blank() || blink == blinking; }
};

class PaneScreen {
public:
    // From the output of capture-pane -p -e -N.
    explicit PaneScreen(std::string_view captured);

    int rows() const { return static_cast<int>(rows_.size()); }
    // 1-based; a cell past the end of a line is a default blank.
    const PaneCell& at(int row, int column) const;
    std::string text(int row, int column, int length) const;
    // The row's glyphs without trailing blanks.
    std::string row_text(int row) const;
    bool contains(std::string_view text) const;
    // The screen as plain text, for failure messages.
    std::string dump() const;

private:
    std::vector<std::vector<PaneCell>> rows_;
};

class TmuxSession {
public:
    static bool available();

    // Runs the shell command in `directory` on a pane of the size, with TERM as
    // `terminal_type`. The pane stays when the command ends, to be read.
    TmuxSession(const std::string& command, const std::filesystem::path& directory,
                std::string terminal_type = "tmux-256color", int width = 80, int height = 25);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Key names as tmux knows them: "Enter", "C-c", "F1", "Up", "a".
    void send_keys(const std::vector<std::string>& keys) const;
    void resize(int width, int height) const;

    // The visible pane; with `history`, the lines scrolled off above it too.
    PaneScreen screen(bool history = false) const;
    // Polls the screen until the condition holds; false if it never did.
    bool wait_for(const std::function<bool(const PaneScreen&)>& condition,
                  std::chrono::milliseconds limit = std::chrono::seconds(10),
                  bool history = false) const;
    // Whether the command has ended (tmux does not always know its status: a
    // test that needs it has the command save it).
    bool has_ended() const;
    bool wait_for_exit(std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

private:
    std::string tmux(std::vector<std::string> arguments) const;

    std::string socket_;  // the private server's socket file
};

}  // namespace tarno::testing
