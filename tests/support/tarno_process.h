#pragma once
// The built tarno run as a plain process in a folder, without a terminal: its
// standard output and error are caught in files beside it (tarno.out,
// tarno.err), its status is what a shell would give. Some of its standard
// descriptors may be closed, as `tarno >&-` starts it.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/headless_run.h"

namespace tarno::testing {

class TarnoProcess {
public:
    TarnoProcess(const TempFolder& folder, const std::vector<std::string>& arguments,
                 const std::vector<int>& closed_descriptors = {})
        : folder_(folder) {
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(folder.path().c_str()) != 0) ::_exit(126);
            std::freopen("tarno.out", "w", stdout);
            std::freopen("tarno.err", "w", stderr);
            for (const int descriptor : closed_descriptors) ::close(descriptor);
            std::vector<char*> argv{const_cast<char*>(TARNO_BINARY)};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            ::setenv("LC_ALL", "C.UTF-8", 1);
            ::unsetenv("TARNO_MACHINE");
            ::execv(TARNO_BINARY, argv.data());
            ::_exit(126);
        }
    }
    pid_t pid() const { return pid_; }
    void signal(int number) const { ::kill(pid_, number); }
    // Whether it has ended; wait() still gives its status after.
    bool ended() const {
        siginfo_t info{};
        return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == pid_;
    }
    // The status as a shell gives it.
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    }
    std::string out() const { return folder_.read("tarno.out"); }
    std::string err() const { return folder_.read("tarno.err"); }

private:
    const TempFolder& folder_;
    pid_t pid_ = -1;
};

struct TarnoResult {
    int status;
    std::string out;
    std::string err;
};

inline TarnoResult run_tarno(const TempFolder& folder, const std::vector<std::string>& arguments,
                             const std::vector<int>& closed_descriptors = {}) {
    TarnoProcess process(folder, arguments, closed_descriptors);
    const int status = process.wait();
    return {status, process.out(), process.err()};
}

}  // namespace tarno::testing
