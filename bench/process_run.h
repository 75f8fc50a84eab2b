#pragma once
// Whole processes for benchmarks: a program on a pseudo terminal that is fed
// keys and read back, or a plain command with its output in a file; each
// reports its wall time and peak memory when it ends.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarno::bench {

struct ProcessFigures {
    int status = -1;          // exit status, or -1 when it did not exit normally
    double seconds = 0;       // from the start to the end of the process
    long peak_memory_kb = 0;  // its largest resident set
};

class PtyProcess {
public:
    // Starts the program in `directory` on an 80x25 pseudo terminal with TERM
    // set to xterm.
    PtyProcess(const std::string& program, const std::filesystem::path& directory);
    ~PtyProcess();
    PtyProcess(const PtyProcess&) = delete;
    PtyProcess& operator=(const PtyProcess&) = delete;

    void send(std::string_view bytes) const;
    // Reads the terminal's output until the text appears in what came since the
    // previous match; false when it did not within the limit.
    bool wait_for_output(std::string_view text, std::chrono::seconds limit);
    ProcessFigures wait_for_exit(std::chrono::seconds limit);

private:
    // Reads what is there, waiting at most `wait` for the first byte; false
    // once the terminal has closed.
    bool read_output(std::chrono::milliseconds wait);

    pid_t pid_ = -1;
    int terminal_ = -1;
    std::chrono::steady_clock::time_point start_;
    std::string output_;
};

// Runs the command with its standard output in `output_file` and waits for it.
ProcessFigures run_command(const std::vector<std::string>& arguments,
                           const std::filesystem::path& output_file);

}  // namespace tarno::bench
