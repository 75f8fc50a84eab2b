#include "machine/terminal/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tarno::machine {

namespace {

// The signals whose default action ends the process, but for the faults that a
// program raises itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT,
// SIGSYS), which a handler that returns could not end.
std::vector<int> ending_signals() {
    std::vector<int> numbers = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT,   SIGPIPE,
                                SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                                SIGXCPU, SIGXFSZ, SIGIO,   SIGSTKFLT, SIGPWR};
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) numbers.push_back(number);
    return numbers;
}

constexpr std::array<int, 3> job_control_signals = {SIGTSTP, SIGTTIN, SIGTTOU};

// What the handler may touch: the one unavoidable piece of process-wide state.
struct HandlerState {
    volatile std::sig_atomic_t ending_signal = 0;
    volatile std::sig_atomic_t held = 0;
    volatile std::sig_atomic_t input_arrived = 1;
    volatile std::sig_atomic_t signal_arrived = 1;
    // Raised with either of the two, and by the reader for what it has left.
    volatile std::sig_atomic_t attention = 1;
    int write_end = -1;
    int restore_output = -1;
    termios original_settings{};
    char restore_bytes[256]{};
    volatile std::sig_atomic_t restore_length = 0;
    std::array<struct sigaction, NSIG> previous{};
    struct sigaction previous_stop {};
};
HandlerState handler_state;

// Resizes and stops are only noted; the program acts on them where it looks
// for keys.
char note_of(int number) {
    if (number == SIGWINCH) return 'w';
    if (number == SIGTSTP) return 's';
    return 'e';
}

void on_signal(int number) {
    const int saved_errno = errno;
    if (number != SIGWINCH && number != SIGTSTP) {
        if (handler_state.ending_signal != 0 && handler_state.held == 0) {
            // Asked twice: the program did not get to it; end here, terminal
            // first, and without waiting for it.
            tcflush(STDIN_FILENO, TCIFLUSH);
            tcsetattr(STDIN_FILENO, TCSANOW, &handler_state.original_settings);
            if (handler_state.restore_output >= 0)
                (void)!write(handler_state.restore_output, handler_state.restore_bytes,
                             static_cast<std::size_t>(handler_state.restore_length));
            _exit(128 + number);
        }
        if (handler_state.ending_signal == 0) handler_state.ending_signal = number;
    }
    handler_state.signal_arrived = 1;
    handler_state.attention = 1;
    const char byte = note_of(number);
    (void)!write(handler_state.write_end, &byte, 1);  // a full pipe wakes the reader anyway
    errno = saved_errno;
}

// The kernel's SIGIO for the terminal's input carries a POLL_ code; one sent
// by kill or sigqueue asks the program to end like any other.
void on_io_signal(int number, siginfo_t* info, void*) {
    if (info != nullptr && info->si_code > 0) {
        handler_state.input_arrived = 1;
        handler_state.attention = 1;
        return;
    }
    on_signal(number);
}

sigset_t job_control_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int number : job_control_signals) sigaddset(&set, number);
    return set;
}

// The terminal opened once more, as a file of its own: non-blocking there, and
// not for the shell that shares standard output.
int open_terminal_without_waiting() {
    char name[256];
    if (ttyname_r(STDOUT_FILENO, name, sizeof name) != 0) return -1;
    return ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

}  // namespace

TerminalSignals::TerminalSignals(const termios& original_settings) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("no pipe could be made for the signal handling");
    }
    read_end_ = FileDescriptor(ends[0]);
    write_end_ = FileDescriptor(ends[1]);
    restore_output_ = FileDescriptor(open_terminal_without_waiting());
    handler_state.write_end = write_end_.get();
    handler_state.restore_output = restore_output_.get();
    handler_state.ending_signal = 0;
    handler_state.held = 0;
    handler_state.restore_length = 0;
    handler_state.original_settings = original_settings;
    sigaction(SIGTSTP, nullptr, &handler_state.previous_stop);
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigfillset(&action.sa_mask);
    // An ending signal interrupts a call that blocks, rather than letting it
    // go on waiting; a resize or a stop lets it go on.
    action.sa_flags = 0;
    for (int number : ending_signals())
        sigaction(number, &action, &handler_state.previous[static_cast<std::size_t>(number)]);
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, &handler_state.previous[SIGWINCH]);
    // A shell without job control has the stop ignored; it stays so.
    if (handler_state.previous_stop.sa_handler != SIG_IGN) sigaction(SIGTSTP, &action, nullptr);
    struct sigaction io_action = action;
    io_action.sa_flags = SA_RESTART | SA_SIGINFO;
    io_action.sa_sigaction = on_io_signal;
    sigaction(SIGIO, &io_action, nullptr);
}

TerminalSignals::~TerminalSignals() {
    release();
    handler_state.write_end = -1;
    handler_state.restore_output = -1;
}

void TerminalSignals::set_restore_bytes(std::string_view bytes) {
    // Changed only with the ending signals held off, so no handler reads half of it.
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    const std::size_t length = std::min(bytes.size(), sizeof handler_state.restore_bytes);
    std::copy_n(bytes.begin(), length, handler_state.restore_bytes);
    handler_state.restore_length = static_cast<std::sig_atomic_t>(length);
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

bool TerminalSignals::notify_input(int descriptor) {
    const int flags = fcntl(descriptor, F_GETFL);
    input_flags_ = flags & ~O_ASYNC;
    if (flags < 0 || fcntl(descriptor, F_SETOWN, getpid()) != 0 ||
        fcntl(descriptor, F_SETSIG, SIGIO) != 0 || fcntl(descriptor, F_SETFL, flags | O_ASYNC) != 0)
        return false;
    input_descriptor_ = descriptor;
    input_signalled_ = true;
    keep_attention();  // what came before is looked at once
    return true;
}

const volatile std::sig_atomic_t* TerminalSignals::attention_flag() const {
    return &handler_state.attention;
}

void TerminalSignals::lower_attention() {
    // Without the kernel's signal nothing would raise it again.
    if (input_descriptor_ >= 0) handler_state.attention = 0;
}

void TerminalSignals::keep_looking() {
    handler_state.attention = 1;
}

bool TerminalSignals::take_attention() {
    if (input_descriptor_ < 0) return true;
    if (handler_state.input_arrived == 0 && handler_state.signal_arrived == 0) return false;
    handler_state.input_arrived = 0;
    handler_state.signal_arrived = 0;
    return true;
}

void TerminalSignals::keep_attention() {
    handler_state.input_arrived = 1;
    handler_state.attention = 1;
}

void TerminalSignals::signal_input(bool on) {
    if (input_descriptor_ < 0 || on == input_signalled_) return;
    fcntl(input_descriptor_, F_SETFL, on ? input_flags_ | O_ASYNC : input_flags_);
    input_signalled_ = on;
    // What came while no signal was sent is looked at once.
    if (on) keep_attention();
}

void TerminalSignals::reading_input() {
    handler_state.input_arrived = 0;
}

TerminalSignals::Notes TerminalSignals::take_notes() {
    collect_notes();
    return std::exchange(collected_, Notes{});
}

void TerminalSignals::collect_notes() {
    Notes& notes = collected_;
    char bytes[64];
    for (;;) {
        const ssize_t count = read(read_end_.get(), bytes, sizeof bytes);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        for (ssize_t i = 0; i < count; ++i) {
            notes.resized = notes.resized || bytes[i] == 'w';
            notes.stop = notes.stop || bytes[i] == 's';
        }
    }
}

void TerminalSignals::stop_process() {
    struct sigaction ours {};
    sigaction(SIGTSTP, &handler_state.previous_stop, &ours);
    sigset_t stop, before;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, &before);
    raise(SIGTSTP);  // returns once the process is continued
    sigprocmask(SIG_SETMASK, &before, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
}

int TerminalSignals::ending_signal() const {
    return handler_state.ending_signal;
}

void TerminalSignals::hold(bool held) {
    handler_state.held = held ? 1 : 0;
    // A signal noted meanwhile is acted on at the next look.
    if (!held) keep_looking();
}

bool TerminalSignals::held() const {
    return handler_state.held != 0;
}

void TerminalSignals::hold_job_control() {
    if (job_control_held_) return;
    job_control_held_ = true;
    const sigset_t set = job_control_set();
    sigprocmask(SIG_BLOCK, &set, &mask_before_hold_);
}

void TerminalSignals::release() {
    if (released_) return;
    released_ = true;
    // The descriptor is shared with the shell (and with a restart command).
    if (input_descriptor_ >= 0) {
        fcntl(input_descriptor_, F_SETFL, fcntl(input_descriptor_, F_GETFL) & ~O_ASYNC);
        fcntl(input_descriptor_, F_SETOWN, 0);
        input_descriptor_ = -1;
    }
    for (int number : ending_signals())
        sigaction(number, &handler_state.previous[static_cast<std::size_t>(number)], nullptr);
    sigaction(SIGWINCH, &handler_state.previous[SIGWINCH], nullptr);
    sigaction(SIGTSTP, &handler_state.previous_stop, nullptr);
    if (job_control_held_) sigprocmask(SIG_SETMASK, &mask_before_hold_, nullptr);
    job_control_held_ = false;
}

}  // namespace tarno::machine
