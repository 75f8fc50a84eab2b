#include "process_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

namespace tarno::bench {

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

ProcessFigures wait_figures(pid_t pid, Clock::time_point start) {
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("wait4 failed");
    ProcessFigures figures;
    figures.seconds = seconds_since(start);
    figures.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    figures.peak_memory_kb = usage.ru_maxrss;
    return figures;
}

[[noreturn]] void exec_or_die(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

}  // namespace

PtyProcess::PtyProcess(const std::string& program, const std::filesystem::path& directory) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    start_ = Clock::now();
    pid_ = ::forkpty(&terminal_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
        if (::chdir(directory.c_str()) != 0) ::_exit(127);
        ::setenv("TERM", "xterm", 1);
        exec_or_die({program});
    }
}

PtyProcess::~PtyProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (terminal_ >= 0) ::close(terminal_);
}

void PtyProcess::send(std::string_view bytes) const {
    while (!bytes.empty()) {
        const ssize_t written = ::write(terminal_, bytes.data(), bytes.size());
        if (written < 0) throw std::runtime_error("writing to the terminal failed");
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

bool PtyProcess::read_output(std::chrono::milliseconds wait) {
    pollfd ready{terminal_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return true;
    std::array<char, 65536> buffer{};
    const ssize_t got = ::read(terminal_, buffer.data(), buffer.size());
    if (got <= 0) return false;
    output_.append(buffer.data(), static_cast<std::size_t>(got));
    return true;
}

bool PtyProcess::wait_for_output(std::string_view text, std::chrono::seconds limit) {
    const Clock::time_point until = Clock::now() + limit;
    for (;;) {
        const std::size_t found = output_.find(text);
        if (found != std::string::npos) {
            output_.erase(0, found + text.size());
            return true;
        }
        // Keep only what could still be the start of the text.
        if (output_.size() > text.size()) output_.erase(0, output_.size() - text.size());
        if (Clock::now() >= until || !read_output(std::chrono::milliseconds(100))) return false;
    }
}

ProcessFigures PtyProcess::wait_for_exit(std::chrono::seconds limit) {
    // Drain the terminal until it closes, so the program never blocks on it.
    const Clock::time_point until = Clock::now() + limit;
    while (Clock::now() < until && read_output(std::chrono::milliseconds(100))) output_.clear();
    const ProcessFigures figures = wait_figures(pid_, start_);
    pid_ = -1;
    return figures;
}

ProcessFigures run_command(const std::vector<std::string>& arguments,
                           const std::filesystem::path& output_file) {
    const Clock::time_point start = Clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int out = ::open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0) ::_exit(127);
        exec_or_die(arguments);
    }
    return wait_figures(pid, start);
}

}  // namespace tarno::bench
