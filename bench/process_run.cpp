/*
 * Programs are started by fork and exec, either on a pseudo terminal that PtyProcess feeds and
 * reads, or with standard output sent to a file by run_command; both end in one wait that yields
 * exit status and wall time. Terminal output passes through read_output, which appends it to a
 * shared buffer, hands it to the observer, samples memory and notes when the terminal has closed.
 * The waiting methods loop over it and remove what they have used from the buffer, so each call
 * goes on where the previous one stopped. The /proc readers at the end work on a process that is
 * still running.
 */
#include "process_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace tarno::bench {

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Blocks until the child has ended and reaps it, so it may be called only once for a pid. A child
// ended by a signal has no exit status and gets -1.
ProcessFigures wait_figures(pid_t pid, Clock::time_point start) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) throw std::runtime_error("waitpid failed");
    ProcessFigures figures;
    figures.seconds = seconds_since(start);
    figures.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return figures;
}

// Runs in the child after the fork. The argv pointers refer to the strings in `arguments`, which
// must not be empty, and the list has to end in a null pointer. execvp returns only on failure;
// then _exit leaves at once, without flushing buffers or running exit handlers copied from the
// parent. 127 is the shell's status for a command not found.
[[noreturn]] void exec_or_die(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

// Rounds up, so that 0.3 ms left becomes a wait of 1 ms; rounded down to 0, poll would return at
// once and the caller would spin. A moment already past gives 0, as a negative timeout would make
// poll wait without end.
int milliseconds_until(Clock::time_point until) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
    return static_cast<int>(std::max<long>(0, left.count()));
}

// Calls `take(key, value)` for each "Key: value ..." line of a /proc file.
template <typename Take>
void for_each_proc_field(const std::string& path, Take take) {
    // A file that cannot be opened gives no calls, which leaves the caller's figures at their
    // defaults. The key keeps its colon, and a value that is not a number arrives as 0.
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        std::string key;
        long value = 0;
        fields >> key >> value;
        take(key, value);
    }
}

}  // namespace

PtyProcess::PtyProcess(const std::vector<std::string>& arguments,
                       const std::filesystem::path& directory, const std::string& terminal_type) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    // Taken before the fork, so the figures include the creation of the process.
    start_ = Clock::now();
    pid_ = ::forkpty(&terminal_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    // The child must not return from here, or a second copy of the benchmark would run on; each of
    // its paths ends in exec or _exit.
    if (pid_ == 0) {
        if (::chdir(directory.c_str()) != 0) ::_exit(127);
        ::setenv("TERM", terminal_type.c_str(), 1);
        exec_or_die(arguments);
    }
}

PtyProcess::PtyProcess(const std::string& program, const std::filesystem::path& directory)
    : PtyProcess(std::vector<std::string>{program}, directory) {}

// After wait_for_exit pid_ is -1, so a pid already reaped, which the system may have given to
// another process, is not killed. Otherwise the program is ended and reaped here, leaving no
// zombie behind.
PtyProcess::~PtyProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (terminal_ >= 0) ::close(terminal_);
}

void PtyProcess::send(std::string_view bytes) const {
    while (!bytes.empty()) {
        // The terminal may take only part of the bytes; the rest goes out in the next round.
        const ssize_t written = ::write(terminal_, bytes.data(), bytes.size());
        if (written < 0) throw std::runtime_error("writing to the terminal failed");
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void PtyProcess::send_draining(std::string_view bytes) {
    // Without blocking: a write waits for nothing but what the terminal holds.
    const int flags = ::fcntl(terminal_, F_GETFL);
    ::fcntl(terminal_, F_SETFL, flags | O_NONBLOCK);
    while (!bytes.empty() && !closed_) {
        pollfd ready{terminal_, POLLIN | POLLOUT, 0};
        if (::poll(&ready, 1, 1000) <= 0) continue;
        if (ready.revents & POLLIN) {
            // poll has already reported input, so no wait is needed. The dropped output cannot
            // match a later wait_for_output, but the observer and last_output() still get it.
            read_output(std::chrono::milliseconds(0));
            output_.clear();
        }
        if (ready.revents & POLLOUT) {
            const ssize_t written = ::write(terminal_, bytes.data(), bytes.size());
            // A write that would block returns -1 and leaves the bytes as they are, to be tried
            // again after the next poll.
            if (written > 0) bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }
    ::fcntl(terminal_, F_SETFL, flags);
}

bool PtyProcess::read_output(std::chrono::milliseconds wait, std::size_t most) {
    if (closed_) return false;
    // Sampled before the wait, so that memory is also noted while the program prints nothing.
    note_memory();
    // While memory is watched, the process is looked at every few milliseconds.
    if (watching_) wait = std::min(wait, std::chrono::milliseconds(5));
    pollfd ready{terminal_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return false;
    std::array<char, 65536> buffer{};
    const ssize_t got = ::read(terminal_, buffer.data(), std::min(most, buffer.size()));
    // On Linux, reading a pseudo terminal whose other side is closed fails with EIO instead of
    // returning 0, so an error counts as the end too. A false result alone does not tell a timeout
    // from the end; callers look at closed_ for that.
    if (got <= 0) {
        closed_ = true;
        return false;
    }
    output_.append(buffer.data(), static_cast<std::size_t>(got));
    last_output_ = Clock::now();
    if (observer_) observer_(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    return true;
}

void PtyProcess::note_memory() {
    // Reading the figures from /proc has a cost of its own, so samples are kept at least 2 ms
    // apart.
    if (!watching_ || Clock::now() - sampled_ < std::chrono::milliseconds(2)) return;
    sampled_ = Clock::now();
    peak_private_kb_ = std::max(peak_private_kb_, memory_of(pid_).private_all);
}

bool PtyProcess::wait_for_output(std::string_view text, std::chrono::seconds limit) {
    const Clock::time_point until = Clock::now() + limit;
    for (;;) {
        // The buffer is searched before the limit is checked, so text that has already been read
        // is found without waiting.
        const std::size_t found = output_.find(text);
        if (found != std::string::npos) {
            // What follows the match stays for the next call, while a second wait for the same
            // text needs a new occurrence.
            output_.erase(0, found + text.size());
            return true;
        }
        // Keep only what could still be the start of the text.
        if (output_.size() > text.size()) output_.erase(0, output_.size() - text.size());
        if (Clock::now() >= until || closed_) return false;
        read_output(std::chrono::milliseconds(std::min(100, milliseconds_until(until))));
    }
}

bool PtyProcess::read_bytes(std::size_t count, std::chrono::seconds limit) {
    const Clock::time_point until = Clock::now() + limit;
    while (output_.size() < count) {
        if (Clock::now() >= until || closed_) return false;
        // Asks for no more than is missing, so output past `count` stays in the terminal. With
        // 100,000 bytes wanted and 60,000 in the buffer, the next read takes at most 40,000. Bytes
        // left over from earlier calls count towards `count`.
        read_output(std::chrono::milliseconds(std::min(100, milliseconds_until(until))),
                    count - output_.size());
    }
    output_.erase(0, count);
    return true;
}

bool PtyProcess::read_some(std::chrono::seconds limit) {
    output_.clear();
    const bool got = read_output(limit);
    output_.clear();
    return got;
}

// Each piece of output restarts the quiet period. The result also holds what earlier calls left in
// the buffer, which is empty afterwards.
std::string PtyProcess::read_until_quiet(std::chrono::milliseconds quiet) {
    Clock::time_point last = Clock::now();
    while (!closed_ && Clock::now() - last < quiet)
        if (read_output(quiet)) last = Clock::now();
    return std::exchange(output_, {});
}

ProcessFigures PtyProcess::wait_for_exit(std::chrono::seconds limit) {
    // Drain the terminal until it closes, so the program never blocks on it.
    const Clock::time_point until = Clock::now() + limit;
    // The short waits let the limit be checked again while the program is silent. The closing of
    // the terminal is taken as the sign that the program is ending, and only then is it waited
    // for.
    while (Clock::now() < until && !closed_) {
        read_output(std::chrono::milliseconds(100));
        output_.clear();
    }
    // Still running: the destructor ends it.
    if (!closed_) throw std::runtime_error("the program did not end");
    const ProcessFigures figures = wait_figures(pid_, start_);
    // Tells the destructor that nothing is left to kill or reap.
    pid_ = -1;
    return figures;
}

ProcessFigures run_command(const std::vector<std::string>& arguments,
                           const std::filesystem::path& output_file) {
    const Clock::time_point start = Clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Opened in the child, so the parent has no descriptor to close. Only standard output is
        // redirected; error messages still appear where the benchmark's own do.
        const int out = ::open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0) ::_exit(127);
        exec_or_die(arguments);
    }
    return wait_figures(pid, start);
}

ProcessCounters counters_of(pid_t pid) {
    const std::string folder = "/proc/" + std::to_string(pid) + "/";
    ProcessCounters counters;
    std::ifstream schedstat(folder + "schedstat");
    long long cpu_nanoseconds = 0;
    // The first number in schedstat is the time spent on a processor, in nanoseconds:
    // 1,500,000,000 becomes 1.5 seconds.
    schedstat >> cpu_nanoseconds;
    counters.cpu_seconds = static_cast<double>(cpu_nanoseconds) / 1e9;
    std::ifstream io(folder + "io");
    for (std::string key; io >> key;) {
        long value = 0;
        io >> value;
        if (key == "syscw:") counters.write_calls = value;
        // Writes count in both figures: 10 reads and 4 writes give write_calls 4 and system_calls
        // 14.
        if (key == "syscr:" || key == "syscw:") counters.system_calls += value;
    }
    for_each_proc_field(folder + "status", [&](const std::string& key, long value) {
        if (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:")
            counters.context_switches += value;
    });
    return counters;
}

MemoryFigures memory_of(pid_t pid) {
    const std::string folder = "/proc/" + std::to_string(pid) + "/";
    MemoryFigures memory;
    for_each_proc_field(folder + "smaps_rollup", [&](const std::string& key, long value) {
        if (key == "Pss:") memory.proportional = value;
        if (key == "Private_Dirty:") memory.private_dirty = value;
        // Both kinds are added as their lines come, in whichever order: 12 kB clean and 30 kB
        // dirty make 42.
        if (key == "Private_Clean:" || key == "Private_Dirty:") memory.private_all += value;
    });
    // The peak needs a second file, as smaps_rollup describes only the present moment.
    for_each_proc_field(folder + "status", [&](const std::string& key, long value) {
        if (key == "VmHWM:") memory.peak_resident = value;
    });
    return memory;
}

}  // namespace tarno::bench
