/*
 * Forks the program onto a pseudo-terminal and plays the person and the window at its other end.
 * Output gathers in one string that is never emptied, filled by one non-blocking read step that
 * the text waits, the timed reads and the wait for the end share; a text seen once is therefore
 * found again at once. The child is collected by the wait or by the destructor, and a flag keeps
 * the second from acting after the first.
 */
#include "terminal/pty_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tarno::testing {

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

PtyRun::PtyRun(const std::filesystem::path& folder, const std::filesystem::path& machine,
               const std::vector<std::string>& options) {
    std::vector<std::string> arguments = {TARNO_BINARY};
    if (!machine.empty()) arguments.insert(arguments.end(), {"--machine", machine.string()});
    arguments.insert(arguments.end(), options.begin(), options.end());
    // These pointers lead into `arguments`, which must stay unchanged until the exec; execv needs
    // the closing null.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
        throw std::runtime_error("no pseudo-terminal");
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::tcgetattr(slave_, &at_start_);
    // Close-on-exec keeps the program from holding its own terminal's other side open, which would
    // make hang_up go unnoticed.
    pid_ = ::fork();
    // setsid comes first because only a session leader can take a controlling terminal. The child
    // leaves by _exit, so the test's exit handlers and buffered output do not run twice.
    if (pid_ == 0) {
        ::setsid();
        ::ioctl(slave_, TIOCSCTTY, 0);
        for (int fd = 0; fd < 3; ++fd) ::dup2(slave_, fd);
        if (slave_ > 2) ::close(slave_);
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        ::setenv("TERM", "xterm", 1);
        ::unsetenv("TARNO_MACHINE");
        ::execv(TARNO_BINARY, argv.data());
        ::_exit(127);
    }
}

PtyRun::~PtyRun() {
    // A failed fork leaves -1, and kill(-1) would reach every process the user may signal; a
    // collected pid may already belong to another process.
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    ::close(master_);
    ::close(slave_);
}

std::size_t PtyRun::send(std::string_view bytes) {
    std::size_t taken = 0;
    while (taken < bytes.size()) {
        const ssize_t written = ::write(master_, bytes.data() + taken, bytes.size() - taken);
        if (written <= 0) break;
        taken += static_cast<std::size_t>(written);
    }
    return taken;
}

void PtyRun::read_available(Milliseconds wait) {
    pollfd descriptor{master_, POLLIN, 0};
    // After hang_up the descriptor is -1, which poll ignores, so this only waits out the time.
    if (::poll(&descriptor, 1, static_cast<int>(wait.count())) <= 0) return;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(master_, buffer, sizeof buffer);
        if (got <= 0) return;
        output_.append(buffer, static_cast<std::size_t>(got));
    }
}

bool PtyRun::read_until(std::string_view text, Milliseconds limit) {
    const Clock::time_point end = Clock::now() + limit;
    std::size_t searched = 0;
    for (;;) {
        if (output_.find(text, searched) != std::string::npos) return true;
        // Steps back by the text's length, so a text split between two reads is still found: with
        // 100 bytes read and a text of 25, the next search starts at 75.
        searched = output_.size() > text.size() ? output_.size() - text.size() : 0;
        if (Clock::now() >= end) return false;
        read_available(Milliseconds(10));
    }
}

void PtyRun::read_for(Milliseconds length) {
    const Clock::time_point end = Clock::now() + length;
    while (Clock::now() < end) read_available(Milliseconds(1));
}

bool PtyRun::open_menu() {
    if (!read_until("Press Any Key to Continue")) return false;
    send(" ");
    return read_until("num pad only");
}

void PtyRun::signal(int number) const {
    ::kill(pid_, number);
}

void PtyRun::resize(int columns, int rows) const {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ::ioctl(master_, TIOCSWINSZ, &size);
}

void PtyRun::hang_up() {
    ::close(master_);
    // Keeps the destructor from closing a descriptor number that has since been given to something
    // else.
    master_ = -1;
}

std::optional<int> PtyRun::wait(Milliseconds limit, bool reading) {
    const Clock::time_point end = Clock::now() + limit;
    for (;;) {
        int status = 0;
        rusage usage{};
        // WUNTRACED reports stops as well; without it a stopped run would look busy until the
        // limit. A limit of zero still takes this one look.
        const pid_t done = ::wait4(pid_, &status, WNOHANG | WUNTRACED, &usage);
        if (done == pid_ && WIFSTOPPED(status)) {
            ::kill(pid_, SIGCONT);
        } else if (done == pid_) {
            ended_ = true;
            cpu_time_ = std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
            if (reading) read_available(Milliseconds(0));
            return status;
        }
        if (Clock::now() >= end) return std::nullopt;
        if (reading) {
            read_available(Milliseconds(1));
        } else {
            std::this_thread::sleep_for(Milliseconds(1));
        }
    }
}

termios PtyRun::settings() const {
    termios now{};
    ::tcgetattr(slave_, &now);
    return now;
}

int exit_status(const std::optional<int>& status) {
    if (!status) return -1;
    if (WIFEXITED(*status)) return WEXITSTATUS(*status);
    return 1000 + WTERMSIG(*status);
}

bool screen_given_back(const std::string& output) {
    const std::size_t entered = output.rfind("\x1b[?1049h");
    return entered != std::string::npos &&
           output.find("\x1b[?1049l", entered) != std::string::npos &&
           output.find("\x1b[?25h", entered) != std::string::npos;
}

// Compared field by field: memcmp over the whole struct would count the speeds and padding too.
bool same_settings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace tarno::testing
