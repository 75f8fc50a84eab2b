#include "machine/host/host_program.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "machine/host/terminal_foreground.h"
#include "machine/host/visible_text.h"

namespace tarno::machine {

namespace {

// As shells answer for a command that cannot be started.
constexpr int command_not_started = 127;

void report_failure(const std::vector<std::string>& command, const std::string& reason) {
    const std::string line = "tarno: cannot start restart command '" +
                             visible_text(command.empty() ? "" : command.front()) +
                             "': " + visible_text(reason) + "\n";
    std::fputs(line.c_str(), stderr);
}

}  // namespace

void become_host_program(const std::vector<std::string>& command,
                         const std::filesystem::path& working_directory) {
    if (command.empty() || command.front().empty()) {
        report_failure(command, "no program named");
        return;
    }
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);

    if (::chdir(working_directory.c_str()) != 0) {
        report_failure(command,
                       "cannot enter " + working_directory.string() + ": " + std::strerror(errno));
        return;
    }
    std::fflush(nullptr);  // what is buffered is ours to write, not lost in the exec
    ::execvp(arguments[0], arguments.data());
    report_failure(command, std::strerror(errno));
}

pid_t start_host_program(const std::vector<std::string>& command,
                         const std::filesystem::path& working_directory) {
    // What the command leaves running when it ends (a launcher's emulator)
    // becomes this process's child, so that its end wakes the wait.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    // Ends are waited for, even where tarno was started with SIGCHLD ignored
    // (which would reap them unseen); the command gets the default too.
    ::signal(SIGCHLD, SIG_DFL);
    const int terminal = terminal_with_foreground(::getpgrp());
    std::fflush(nullptr);  // written once, by this process, not again by the child
    const pid_t child = ::fork();
    if (child < 0) {
        report_failure(command, std::strerror(errno));
        return -1;
    }
    // Both sides make the group and hand it the terminal, so that neither
    // order of the two leaves the command outside its group or the foreground.
    if (child == 0) {
        ::setpgid(0, 0);
        give_foreground(terminal, ::getpid());
        become_host_program(command, working_directory);
        std::fflush(nullptr);
        ::_exit(command_not_started);
    }
    ::setpgid(child, child);
    give_foreground(terminal, child);
    return child;
}

}  // namespace tarno::machine
