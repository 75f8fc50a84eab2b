/*
 * Drives a private tmux server from a test and turns what its pane shows into cells that can be
 * compared. Most members build a list of tmux arguments and pass it to tmux(), which puts the
 * socket in front, has run_program spawn the client and throws if that fails. A captured screen
 * comes back the same way and is parsed once, by the PaneScreen constructor. No screen is kept
 * between calls, so the waits simply capture again until they are satisfied. The constructor
 * starts the server and the destructor kills it.
 */
#include "terminal/tmux_session.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <thread>

#include "support/sgr.h"

extern char** environ;

namespace tarno::testing {

namespace {

struct Run {
    bool started = false;
    int status = -1;
    std::string output;
    std::string errors;  // what it wrote on standard error
};

// Reads to end of file. A read error ends the loop as well, so the caller then gets the text up to
// that point.
std::string read_all(int descriptor) {
    std::string text;
    char buffer[4096];
    ssize_t count;
    while ((count = read(descriptor, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(count));
    return text;
}

// Runs the program directly (no shell), with standard output captured through
// a pipe and standard error through a file (so neither can block the other).
Run run_program(const std::vector<std::string>& arguments) {
    Run run;
    std::string error_file =
        (std::filesystem::temp_directory_path() / "tarno-tmux-stderr-XXXXXX").string();
    // mkstemp replaces the X's in place, so it needs the string's own writable buffer.
    const int errors = mkstemp(error_file.data());
    if (errors < 0) return run;
    // The open descriptor keeps the unlinked file alive, so no return path leaves a file behind.
    unlink(error_file.c_str());
    int out[2];
    if (pipe(out) != 0) {
        close(errors);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With an empty standard input the child cannot wait for, or take, input meant for the test
    // run.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
    // The actions run in the order they were added: both copies onto 1 and 2 must be made before
    // the originals are closed.
    posix_spawn_file_actions_addclose(&actions, errors);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::vector<char*> argv;
    // The pointers refer to the strings in `arguments`, which must stay unchanged until the spawn
    // is over.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Searches PATH for the program and returns the error number itself. On an error the run keeps
    // started = false and status = -1.
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must go before the read below, or the pipe would never report its
    // end.
    close(out[1]);
    if (error == 0) {
        run.output = read_all(out[0]);
        int status = 0;
        // Waiting comes after reading: a child with more output than the pipe holds would
        // otherwise block on its write and never exit.
        waitpid(pid, &status, 0);
        run.started = true;
        // A child killed by a signal gets -1 too; only `started` tells it from one that never ran.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // The child's descriptor shares this file offset, which now stands behind what it wrote.
        lseek(errors, 0, SEEK_SET);
        run.errors = read_all(errors);
    }
    close(out[0]);
    close(errors);
    return run;
}

// The lines of the vt100 set as Unicode; null for other characters.
const char* line_drawing_glyph(char c) {
    switch (c) {
        case 'j':
            return "\u2518";
        case 'k':
            return "\u2510";
        case 'l':
            return "\u250C";
        case 'm':
            return "\u2514";
        case 'n':
            return "\u253C";
        case 'q':
            return "\u2500";
        case 't':
            return "\u251C";
        case 'u':
            return "\u2524";
        case 'v':
            return "\u2534";
        case 'w':
            return "\u252C";
        case 'x':
            return "\u2502";
        default:
            return nullptr;
    }
}

// Length of a sequence from its first byte: 0xE2 gives 3. A stray continuation byte (0x80 to 0xBF)
// counts as 1, so the parser still moves on.
std::size_t utf8_length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

PaneScreen::PaneScreen(std::string_view captured) {
    PaneCell state;  // capture-pane carries attributes over line ends
    bool line_drawing = false;
    rows_.emplace_back();
    std::size_t at = 0;
    while (at < captured.size()) {
        const char c = captured[at];
        if (c == '\n') {
            rows_.emplace_back();
            ++at;
        } else if (c == '\x1b' && at + 1 < captured.size() && captured[at + 1] == '[') {
            // Skips to the final byte of the sequence. In "\x1b[1;31m" `end` starts at 2 and stops
            // at 6 on the 'm', apply_sgr gets "1;31", and parsing goes on at 7. Sequences with
            // another final byte are dropped; an unfinished one ends the parse.
            std::size_t end = at + 2;
            while (end < captured.size() && !(captured[end] >= 0x40 && captured[end] <= 0x7E))
                ++end;
            if (end < captured.size() && captured[end] == 'm') {
                apply_sgr(captured.substr(at + 2, end - at - 2), state);
            }
            at = end + 1;
        } else if (c == '\x1b') {
            // Only the escape byte itself is dropped; what follows it is read as text.
            ++at;
        } else if (c == '\x0e' || c == '\x0f') {
            line_drawing = c == '\x0e';  // SO and SI switch the vt100 line-drawing set
            ++at;
        } else if (line_drawing && line_drawing_glyph(c)) {
            PaneCell cell = state;
            cell.glyph = line_drawing_glyph(c);
            rows_.back().push_back(cell);
            ++at;
        } else {
            const std::size_t length = utf8_length(static_cast<unsigned char>(c));
            PaneCell cell = state;
            // substr stops at the end of the capture, so a sequence cut off there gives a shorter
            // glyph.
            cell.glyph = std::string(captured.substr(at, length));
            rows_.back().push_back(cell);
            at += length;
        }
    }
    // The newline after the last line has opened one row too many: "ab\ncd\n" makes three rows and
    // keeps two. An empty capture ends with none.
    if (rows_.back().empty()) rows_.pop_back();
}

// The shared blank lets a position outside the screen return a reference too. Other references
// point into this PaneScreen and last no longer than it does.
const PaneCell& PaneScreen::at(int row, int column) const {
    static const PaneCell blank;
    if (row < 1 || row > rows()) return blank;
    const std::vector<PaneCell>& cells = rows_[static_cast<std::size_t>(row - 1)];
    if (column < 1 || column > static_cast<int>(cells.size())) return blank;
    return cells[static_cast<std::size_t>(column - 1)];
}

// `length` counts cells, not bytes. Cells past the end of a row add a blank each, so the result is
// padded.
std::string PaneScreen::text(int row, int column, int length) const {
    std::string out;
    for (int c = column; c < column + length; ++c) out += at(row, c).glyph;
    return out;
}

std::string PaneScreen::row_text(int row) const {
    std::string out = text(row, 1,
                           row >= 1 && row <= rows()
                               ? static_cast<int>(rows_[static_cast<std::size_t>(row - 1)].size())
                               : 0);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Looks at one row at a time, without its trailing blanks: a text wrapped over two rows, or one
// that needs blanks at a row's end, is not found.
bool PaneScreen::contains(std::string_view text) const {
    for (int row = 1; row <= rows(); ++row) {
        if (row_text(row).find(text) != std::string::npos) return true;
    }
    return false;
}

std::string PaneScreen::dump() const {
    std::string out;
    for (int row = 1; row <= rows(); ++row) out += row_text(row) + "\n";
    return out;
}

// A tmux that cannot be started leaves -1 here, so it reads as unavailable just like one that
// fails.
bool TmuxSession::available() {
    return run_program({"tmux", "-V"}).status == 0;
}

TmuxSession::TmuxSession(const std::string& command, const std::filesystem::path& directory,
                         std::string terminal_type, int width, int height) {
    // The process id separates test programs running at once, the counter the sessions within one
    // of them.
    static int sessions = 0;
    socket_ = (std::filesystem::temp_directory_path() /
               ("tarno-tmux-" + std::to_string(getpid()) + "-" + std::to_string(++sessions)))
                  .string();
    // The lone ";" arguments make this three tmux commands in one call. Both options must be set
    // before new-session: the pane gets its TERM when it starts, and a command that ends at once
    // would otherwise take its pane with it.
    tmux({"set-option", "-g", "default-terminal", terminal_type, ";",  //
          "set-option", "-g", "remain-on-exit", "on", ";",             //
          "new-session", "-d", "-x", std::to_string(width), "-y", std::to_string(height), "-c",
          directory.string(), command});
}

TmuxSession::~TmuxSession() {
    // Bypasses tmux(), which would throw if the server were already gone.
    run_program({"tmux", "-S", socket_, "-f", "/dev/null", "kill-server"});
    std::filesystem::remove(socket_);  // tmux leaves it behind
}

void TmuxSession::send_keys(const std::vector<std::string>& keys) const {
    std::vector<std::string> arguments = {"send-keys"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    tmux(arguments);
}

void TmuxSession::resize(int width, int height) const {
    tmux({"resize-window", "-x", std::to_string(width), "-y", std::to_string(height)});
}

PaneScreen TmuxSession::screen(bool history) const {
    // -e keeps the colour codes and -N the trailing blanks, so coloured blanks at a row's end
    // survive. With "-S -" the capture starts at the oldest history line, which then becomes row
    // 1.
    std::vector<std::string> arguments = {"capture-pane", "-p", "-e", "-N"};
    if (history) arguments.insert(arguments.end(), {"-S", "-"});
    return PaneScreen(tmux(arguments));
}

bool TmuxSession::wait_for(const std::function<bool(const PaneScreen&)>& condition,
                           std::chrono::milliseconds limit, bool history) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // The condition is tried before the clock is read, so it is tested at least once even with
        // a limit of zero, and once more after the last sleep.
        if (condition(screen(history))) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool TmuxSession::has_ended() const {
    // The answer ends in a newline, so only its start is compared. Asking works after the
    // command's end because remain-on-exit keeps the pane.
    return tmux({"display-message", "-p", "#{pane_dead}"}).rfind("1", 0) == 0;
}

bool TmuxSession::wait_for_exit(std::chrono::milliseconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!has_ended()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::string TmuxSession::tmux(std::vector<std::string> arguments) const {
    // Five arguments go in front, so arguments[5] below is the caller's tmux command, such as
    // "send-keys". The empty configuration file keeps the user's own tmux settings out of the
    // tests.
    arguments.insert(arguments.begin(), {"tmux", "-S", socket_, "-f", "/dev/null"});
    const Run run = run_program(arguments);
    if (!run.started) throw std::runtime_error("tmux could not be started");
    if (run.status != 0) {
        throw std::runtime_error("tmux " + arguments[5] + " failed with status " +
                                 std::to_string(run.status) + ": " + run.errors);
    }
    return run.output;
}

}  // namespace tarno::testing
