#pragma once
// The built tarno on a pseudo-terminal of its own (80x25), driven byte by byte:
// for the many quick runs of the signal tests, where tmux would be slow. The
// test keeps the terminal's other side open, so its settings can be read after
// the run, and may stop reading the output to play a terminal that stalls.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarno::testing {

class PtyRun {
public:
    using Milliseconds = std::chrono::milliseconds;

    // Starts tarno in `folder` (the built-in machine's drive C:), TERM=xterm;
    // with `machine`, on that profile instead; `options` follow.
    explicit PtyRun(const std::filesystem::path& folder, const std::filesystem::path& machine = {},
                    const std::vector<std::string>& options = {});
    // A run still going is killed.
    ~PtyRun();
    PtyRun(const PtyRun&) = delete;
    PtyRun& operator=(const PtyRun&) = delete;

    // Types the bytes; what the terminal does not take at once is dropped.
    // Returns how many it took.
    std::size_t send(std::string_view bytes);
    // Reads the output until `text` came (true) or the time is over.
    bool read_until(std::string_view text, Milliseconds limit = Milliseconds(5000));
    // Reads whatever comes for this long.
    void read_for(Milliseconds length);
    // The title screen, a key, the main menu.
    bool open_menu();

    void signal(int number) const;
    // Gives the terminal a new size (the run is told by SIGWINCH).
    void resize(int columns, int rows) const;
    // Closes the terminal's other side, as when a terminal window is closed.
    void hang_up();
    // Waits for the end, reading the output meanwhile unless `reading` is
    // false; a stop (Ctrl+Z) is continued. The wait status, or nothing when
    // the time is over.
    std::optional<int> wait(Milliseconds limit, bool reading = true);

    // The terminal's settings now, as stty -g reads them.
    termios settings() const;
    const termios& settings_at_start() const { return at_start_; }
    const std::string& output() const { return output_; }
    // The processor time the run used, once it ended.
    std::chrono::microseconds cpu_time() const { return cpu_time_; }

private:
    void read_available(Milliseconds wait);

    int master_ = -1;
    int slave_ = -1;
    pid_t pid_ = -1;
    bool ended_ = false;
    termios at_start_{};
    std::string output_;
    std::chrono::microseconds cpu_time_{0};
};

// Whether two settings are the same as stty -g tells them.
bool same_settings(const termios& a, const termios& b);

// The exit status of a wait, 1000 + n for a signal n the run did not handle, -1
// for none.
int exit_status(const std::optional<int>& status);

// Whether the output leaves the alternate screen after it last entered it, and
// shows the cursor.
bool screen_given_back(const std::string& output);

}  // namespace tarno::testing
