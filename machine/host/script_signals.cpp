#include "machine/host/script_signals.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <span>

#include "machine/host/terminal_foreground.h"

namespace tarno::machine {

namespace {

constexpr std::array<int, 4> ending_signals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What the handler may touch: the one unavoidable piece of process-wide state.
struct HandlerState {
    volatile std::sig_atomic_t ending_signal = 0;
    volatile pid_t group = 0;  // signals are passed on to this process group while not 0
    volatile std::sig_atomic_t passed_on = 0;
    volatile std::sig_atomic_t group_killed = 0;
    std::array<struct sigaction, NSIG> previous{};
};
HandlerState handler_state;

void on_signal(int number, siginfo_t*, void*) {
    const int saved_errno = errno;
    // The group is the terminal's foreground where tarno had it: what reaches
    // tarno while it runs did not reach the group, from a process or not.
    if (handler_state.group != 0 && number != SIGQUIT) {
        if (handler_state.passed_on == 0) {
            handler_state.passed_on = 1;
            ::kill(-handler_state.group, number);
        } else if (handler_state.group_killed == 0) {
            handler_state.group_killed = 1;
            ::kill(-handler_state.group, SIGKILL);
        }
    } else if (handler_state.ending_signal == 0) {
        handler_state.ending_signal = number;
    }
    errno = saved_errno;
}

sigset_t set_of(std::span<const int> numbers) {
    sigset_t set;
    sigemptyset(&set);
    for (int number : numbers) sigaddset(&set, number);
    return set;
}

// Whether no process is left in the group; once none is, signals are no longer
// passed on, so that none goes to a group that takes its number later.
bool group_ended(pid_t group) {
    const sigset_t set = set_of(ending_signals);
    sigset_t before;
    sigprocmask(SIG_BLOCK, &set, &before);
    const bool ended = ::kill(-group, 0) != 0 && errno == ESRCH;
    if (ended) handler_state.group = 0;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return ended;
}

// A process of the group stopped (Ctrl+Z at the terminal it holds): tarno
// stops too, with the terminal given back, so that the shell sees its job
// stopped; once continued, the group is too, in the foreground again if tarno
// was given it.
void stop_with(int terminal, pid_t group) {
    give_foreground(terminal, ::getpgrp());
    ::kill(::getpid(), SIGSTOP);
    if (::tcgetpgrp(terminal) == ::getpgrp()) give_foreground(terminal, group);
    ::kill(-group, SIGCONT);
}

}  // namespace

ScriptSignals::ScriptSignals() {
    handler_state.ending_signal = 0;
    handler_state.group = 0;
    struct sigaction action {};
    action.sa_sigaction = on_signal;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    for (int number : ending_signals)
        sigaction(number, &action, &handler_state.previous[static_cast<std::size_t>(number)]);
}

ScriptSignals::~ScriptSignals() {
    for (int number : ending_signals)
        sigaction(number, &handler_state.previous[static_cast<std::size_t>(number)], nullptr);
}

int ScriptSignals::ending_signal() const {
    return handler_state.ending_signal;
}

void ScriptSignals::wait_for_ending_signal() const {
    // Blocked between the look and the sleep, so that none slips through.
    const sigset_t set = set_of(ending_signals);
    sigset_t before;
    sigprocmask(SIG_BLOCK, &set, &before);
    while (handler_state.ending_signal == 0) sigsuspend(&before);
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

int ScriptSignals::wait_for_process_group(pid_t leader) {
    const int terminal = terminal_with_foreground(leader);
    handler_state.passed_on = 0;
    handler_state.group_killed = 0;
    handler_state.group = leader;
    // SIGCHLD stays pending while blocked, so that an end between the look
    // and the sleep wakes the sleep at once.
    const int child_ended[] = {SIGCHLD};
    const sigset_t child_set = set_of(child_ended);
    sigset_t before;
    sigprocmask(SIG_BLOCK, &child_set, &before);
    int leader_status = -1;
    for (;;) {
        int status = 0;
        pid_t ended = 0;
        while ((ended = ::waitpid(-1, &status, WNOHANG | WUNTRACED)) > 0) {
            if (WIFSTOPPED(status)) {
                if (terminal >= 0) stop_with(terminal, leader);
            } else if (ended == leader) {
                leader_status = status;
            }
        }
        if (group_ended(leader)) break;
        // Every process the group leaves behind is a child here, and its end
        // wakes the sleep; one whose parent is a process that left the group
        // (a daemon's child) is reaped there, which only the look each second
        // sees.
        const timespec look_again{1, 0};
        sigtimedwait(&child_set, nullptr, &look_again);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (terminal >= 0 && ::tcgetpgrp(terminal) == leader) give_foreground(terminal, ::getpgrp());
    if (handler_state.group_killed) {
        std::fputs(
            "tarno: a second signal: the restart command and the processes it started "
            "were ended (SIGKILL)\n",
            stderr);
        return 128 + SIGKILL;
    }
    if (leader_status < 0) return 127;
    if (WIFSIGNALED(leader_status)) return 128 + WTERMSIG(leader_status);
    return WEXITSTATUS(leader_status);
}

}  // namespace tarno::machine
