#pragma once
// The built tarno on a tmux terminal, started in a fresh folder (the built-in
// machine's drive C:). The folder also receives the process id (tarno.pid),
// the exit status (tarno.status), its standard error (tarno.stderr) and the
// terminal's settings before and after the run (stty.before, stty.after).

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

#include "support/headless_run.h"
#include "terminal/tmux_session.h"

namespace tarno::testing {

inline constexpr const char* title_prompt = "Press Any Key to Continue";

// The main menu stands whole: its prompt, and the selection's entry blinking,
// which a build draws last.
inline bool menu_shown(const PaneScreen& screen) {
    return screen.text(8, 20, 9) == " m a k e " && screen.at(10, 7).blink;
}

// How tarno is started.
struct TarnoStart {
    std::string terminal_type = "tmux-256color";
    int width = 80;
    int height = 25;
    std::string environment = {};  // assignments before the command, such as "LINES=24"
    std::string arguments = {};    // after it, such as "--machine machine.toml"
};

class TarnoRun {
public:
    explicit TarnoRun(const std::string& terminal_type = "tmux-256color")
        : TarnoRun([](const TempFolder&) {}, TarnoStart{terminal_type}) {}

    // `prepare` fills the folder before tarno starts in it.
    explicit TarnoRun(const std::function<void(const TempFolder&)>& prepare,
                      const std::string& terminal_type = "tmux-256color")
        : TarnoRun(prepare, TarnoStart{terminal_type}) {}

    TarnoRun(const std::function<void(const TempFolder&)>& prepare, const TarnoStart& start)
        : session_((prepare(folder_), command(start)), folder_.path(), start.terminal_type,
                   start.width, start.height) {}

    const TmuxSession& session() const { return session_; }
    const TempFolder& folder() const { return folder_; }
    pid_t pid() const { return static_cast<pid_t>(std::stoi(folder_.read("tarno.pid"))); }

    bool wait_for_title() const {
        return session_.wait_for(
            [](const PaneScreen& screen) { return screen.text(25, 27, 25) == title_prompt; });
    }
    // The title, a key, and the whole main menu.
    bool open_menu() const {
        if (!wait_for_title()) return false;
        session_.send_keys({"x"});
        return session_.wait_for(menu_shown);
    }
    bool ended() const { return folder_.exists("tarno.status"); }
    // The status tarno ended with, once the run is over.
    std::optional<int> status() const {
        if (!session_.wait_for_exit()) return std::nullopt;
        return std::stoi(folder_.read("tarno.status"));
    }

private:
    static std::string command(const TarnoStart& start) {
        // A UTF-8 locale unless the test's own assignments say otherwise.
        return "stty -g > stty.before; sh -c 'echo $$ > tarno.pid; LC_ALL=C.UTF-8 " +
               start.environment + " exec " + std::string(TARNO_BINARY) + " " + start.arguments +
               " 2> tarno.stderr'; echo $? > tarno.status; stty -g > stty.after";
    }

    TempFolder folder_;  // first: the session starts in it
    TmuxSession session_;
};

}  // namespace tarno::testing
