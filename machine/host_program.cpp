/*
 * Runs a program in a child process and waits for it to end. The child enters the directory and
 * execs; if either fails, it sends a ChildFailure through a pipe and exits. The parent reads the
 * pipe first, then reaps the child, and only then reports. True means that the program was
 * started, whatever its exit status.
 */
#include "machine/host_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tarno::machine {

namespace {

// What the child sends back through a close-on-exec pipe when it cannot start
// the program; a successful exec closes the pipe with nothing written.
struct ChildFailure {
    bool in_chdir = false;
    int error = 0;
};

void report_failure(const std::vector<std::string>& command, const std::string& reason) {
    std::fprintf(stderr, "tarno: cannot start restart command '%s': %s\n",
                 command.empty() ? "" : command.front().c_str(), reason.c_str());
}

bool read_child_failure(int descriptor, ChildFailure& failure) {
    ssize_t count = 0;
    do {
        count = ::read(descriptor, &failure, sizeof failure);
    } while (count < 0 && errno == EINTR);
    // A count of 0 is the end of the pipe, the sign of a successful exec; only a whole record
    // counts as a failure.
    return count == static_cast<ssize_t>(sizeof failure);
}

// Ends in the exec or in _exit, so the child never runs on into the parent's code, nor runs the
// exit handlers it inherited.
[[noreturn]] void start_child(std::vector<char*>& arguments,
                              const std::filesystem::path& working_directory, int error_pipe) {
    ChildFailure failure;
    if (::chdir(working_directory.c_str()) != 0) {
        failure = ChildFailure{true, errno};
    } else {
        ::execvp(arguments[0], arguments.data());
        // errno is stored at once, before the write to the pipe can change it.
        failure = ChildFailure{false, errno};
    }
    const ssize_t written = ::write(error_pipe, &failure, sizeof failure);
    ::_exit(written == static_cast<ssize_t>(sizeof failure) ? 127 : 126);
}

}  // namespace

bool run_host_program(const std::vector<std::string>& command,
                      const std::filesystem::path& working_directory) {
    if (command.empty() || command.front().empty()) {
        report_failure(command, "no program named");
        return false;
    }
    std::vector<char*> arguments;
    // The pointers borrow the strings of `command`, which must stay unchanged until the exec;
    // execvp finds the end of the list by the null pointer.
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);

    int error_pipe[2];
    if (::pipe2(error_pipe, O_CLOEXEC) != 0) {
        report_failure(command, std::strerror(errno));
        return false;
    }
    std::fflush(nullptr);  // so that nothing buffered is written twice
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(error_pipe[0]);
        start_child(arguments, working_directory, error_pipe[1]);
    }
    // Saved because the close that follows may overwrite errno before the fork's failure is
    // reported.
    const int fork_error = errno;
    ::close(error_pipe[1]);
    if (child < 0) {
        ::close(error_pipe[0]);
        report_failure(command, std::strerror(fork_error));
        return false;
    }
    ChildFailure failure;
    // Blocks until the child has exec'd or failed. The parent's own write end must be closed by
    // now, or the end of the pipe would never come.
    const bool failed = read_child_failure(error_pipe[0], failure);
    ::close(error_pipe[0]);
    int status = 0;
    // The child is reaped after a failed start too, so that it does not stay a zombie; a signal
    // only restarts the wait.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!failed) return true;
    if (failure.in_chdir) {
        report_failure(command, "cannot enter " + working_directory.string() + ": " +
                                    std::strerror(failure.error));
    } else {
        report_failure(command, std::strerror(failure.error));
    }
    return false;
}

}  // namespace tarno::machine
