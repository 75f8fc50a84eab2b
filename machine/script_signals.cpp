#include "machine/script_signals.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace tarno::machine {

namespace {

constexpr std::array<int, 4> ending_signals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What the handler may touch: the one unavoidable piece of process-wide state.
struct HandlerState {
    volatile std::sig_atomic_t ending_signal = 0;
    volatile pid_t child = 0;  // signals are passed on to it while not 0
    std::array<struct sigaction, NSIG> previous{};
};
HandlerState handler_state;

void on_signal(int number, siginfo_t* info, void*) {
    const int saved_errno = errno;
    // A signal from the terminal (si_code SI_KERNEL) went to the child too.
    const bool sent_by_a_process = info == nullptr || info->si_code <= 0;
    if (handler_state.child != 0 && number != SIGQUIT) {
        if (sent_by_a_process) ::kill(handler_state.child, number);
    } else if (handler_state.ending_signal == 0) {
        handler_state.ending_signal = number;
    }
    errno = saved_errno;
}

sigset_t ending_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int number : ending_signals) sigaddset(&set, number);
    return set;
}

}  // namespace

ScriptSignals::ScriptSignals() {
    handler_state.ending_signal = 0;
    handler_state.child = 0;
    struct sigaction action {};
    action.sa_sigaction = on_signal;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    for (int number : ending_signals) sigaction(number, &action, &handler_state.previous[number]);
}

ScriptSignals::~ScriptSignals() {
    for (int number : ending_signals) sigaction(number, &handler_state.previous[number], nullptr);
}

int ScriptSignals::ending_signal() const {
    return handler_state.ending_signal;
}

void ScriptSignals::wait_for_ending_signal() const {
    // Blocked between the look and the sleep, so that none slips through.
    const sigset_t set = ending_set();
    sigset_t before;
    sigprocmask(SIG_BLOCK, &set, &before);
    while (handler_state.ending_signal == 0) sigsuspend(&before);
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

int ScriptSignals::wait_for_child(pid_t child) {
    handler_state.child = child;
    int status = 0;
    pid_t ended = 0;
    do {
        ended = ::waitpid(child, &status, 0);
    } while (ended < 0 && errno == EINTR);
    handler_state.child = 0;
    if (ended < 0) return 127;
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

}  // namespace tarno::machine
