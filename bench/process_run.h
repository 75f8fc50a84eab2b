#pragma once
// Whole processes for benchmarks: a program on a pseudo terminal that is fed
// keys and read back, or a plain command with its output in a file; each
// reports its wall time when it ends. The running process's own counters (CPU
// time, write calls) and memory (from /proc/PID/status and smaps_rollup) are
// read while it runs: the figures wait4() gives a child of the bench carry the
// bench's own pages from before the exec.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarno::bench {

struct ProcessFigures {
    int status = -1;     // exit status, or -1 when it did not exit normally
    double seconds = 0;  // from the start to the end of the process
};

// The memory of a running process, in kB.
struct MemoryFigures {
    long proportional = 0;   // Pss: its own pages, and its share of the shared ones
    long private_dirty = 0;  // Private_Dirty: pages only it has written
    long private_all = 0;    // Private_Clean + Private_Dirty
    long peak_resident = 0;  // VmHWM
};
MemoryFigures memory_of(pid_t pid);

class PtyProcess {
public:
    // Starts the command in `directory` on an 80x25 pseudo terminal with TERM
    // set to `terminal_type`.
    PtyProcess(const std::vector<std::string>& arguments, const std::filesystem::path& directory,
               const std::string& terminal_type = "xterm-256color");
    // The program alone.
    PtyProcess(const std::string& program, const std::filesystem::path& directory);
    ~PtyProcess();
    PtyProcess(const PtyProcess&) = delete;
    PtyProcess& operator=(const PtyProcess&) = delete;

    pid_t pid() const { return pid_; }
    std::chrono::steady_clock::time_point started() const { return start_; }

    void send(std::string_view bytes) const;
    // Sends the bytes, as many at once as the terminal takes, while reading
    // (and dropping) the output, so that a program that draws as it takes them
    // never blocks the sending.
    void send_draining(std::string_view bytes);
    // Reads the terminal's output until the text appears in what came since the
    // previous match; false when it did not within the limit.
    bool wait_for_output(std::string_view text, std::chrono::seconds limit);
    // Reads exactly `count` more bytes; false when they did not come in time.
    bool read_bytes(std::size_t count, std::chrono::seconds limit);
    // Waits for the first output and reads what is there; false on a timeout.
    bool read_some(std::chrono::seconds limit);
    // Reads until nothing came for `quiet`; returns all of it.
    std::string read_until_quiet(std::chrono::milliseconds quiet);
    ProcessFigures wait_for_exit(std::chrono::seconds limit);
    // When the last output came.
    std::chrono::steady_clock::time_point last_output() const { return last_output_; }

    // From now on, every read of the output (at most every few milliseconds)
    // notes the process's private memory; the largest so far, in kB.
    void watch_memory() { watching_ = true; }
    long peak_private_kb() const { return peak_private_kb_; }
    // From now on, every piece of output read is also handed to `observer`,
    // as it comes.
    void observe_output(std::function<void(std::string_view)> observer) {
        observer_ = std::move(observer);
    }

private:
    // Reads what is there, waiting at most `wait` for the first byte; false
    // once the terminal has closed or nothing came.
    bool read_output(std::chrono::milliseconds wait, std::size_t most = 65536);
    void note_memory();

    pid_t pid_ = -1;
    int terminal_ = -1;
    std::chrono::steady_clock::time_point start_;
    std::string output_;
    bool closed_ = false;
    std::chrono::steady_clock::time_point last_output_;
    bool watching_ = false;
    long peak_private_kb_ = 0;
    std::chrono::steady_clock::time_point sampled_;
    std::function<void(std::string_view)> observer_;
};

// Runs the command with its standard output in `output_file` and waits for it.
ProcessFigures run_command(const std::vector<std::string>& arguments,
                           const std::filesystem::path& output_file);

// Counters of a running process.
struct ProcessCounters {
    double cpu_seconds = 0;     // on a processor, from the scheduler's statistics
    long write_calls = 0;       // write system calls so far
    long system_calls = 0;      // read and write system calls so far
    long context_switches = 0;  // voluntary and involuntary
};
ProcessCounters counters_of(pid_t pid);

}  // namespace tarno::bench
