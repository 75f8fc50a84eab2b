#pragma once
// The host signals of a terminal run. Every signal whose default is to end the
// process (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGUSR1, SIGALRM, the
// real-time signals, ...) asks the program to end; SIGWINCH tells that the
// terminal changed its size, SIGTSTP that the program is to stop for a while. The handlers only
// note the signal and write to a pipe, so that a wait for keys wakes up. The kernel's SIGIO for
// input that arrived on the terminal only raises the attention flag, so that a busy program knows
// without a system call when there is something to look at.

#include <signal.h>
#include <termios.h>

#include <csignal>
#include <string_view>

#include "machine/host/file_descriptor.h"

namespace tarno::machine {

class TerminalSignals {
public:
    // Installs the handlers. A second ending signal that comes before the first was
    // acted on, while no hold is on, ends the process at once: input is
    // discarded, these terminal settings are put back and the screen bytes
    // (set_restore_bytes) are written if the terminal takes them without
    // waiting; so a program that stopped reading keys, or a terminal that
    // stopped reading output, can still be ended.
    explicit TerminalSignals(const termios& original_settings);
    ~TerminalSignals();
    TerminalSignals(const TerminalSignals&) = delete;
    TerminalSignals& operator=(const TerminalSignals&) = delete;

    // What the second signal writes: leave the alternate screen, show the
    // cursor, reset the colours.
    void set_restore_bytes(std::string_view bytes);

    // Readable when a signal came.
    int wake_descriptor() const { return read_end_.get(); }
    // The terminal opened once more, as a file of its own: non-blocking there,
    // and not for the shell that shares standard output; -1 when it could not be.
    int terminal_without_waiting() const { return restore_output_.get(); }

    // What came since the last call besides ending signals: a resize, a stop
    // (SIGTSTP, as from kill or a shell's job control). Empties the pipe.
    struct Notes {
        bool resized = false;
        bool stop = false;
    };
    Notes take_notes();
    // Empties the pipe, keeping what it told for take_notes: for a wait that
    // looks at the pipe but is not the one that acts on it.
    void collect_notes();
    // Whether collect_notes kept something that take_notes has not given yet:
    // the pipe no longer wakes a wait for it.
    bool notes_kept() const { return collected_.resized || collected_.stop; }
    // Stops the process as the stop asked for, by the signal's earlier
    // disposition; returns when it is continued.
    void stop_process();
    // The first ending signal that came (it stays), or 0.
    int ending_signal() const;

    // Asks the kernel for a SIGIO whenever input arrives on the descriptor;
    // false when it cannot, and then attention is always raised.
    bool notify_input(int descriptor);
    // Whether input or a signal may have come since the last call; lowers the
    // flag. Raised from the start.
    bool take_attention();
    // Keeps the flag up: not all of the input was taken.
    void keep_attention();
    // Lowers the flag for input, just before the input there is gets read:
    // what arrives from then on raises it again.
    void reading_input();
    // Switches the kernel's SIGIO off or on (a call only when that changes);
    // switched on, the flag is raised. Off while the program sleeps in poll,
    // which wakes for input anyway.
    void signal_input(bool on);
    // Whether input raises the flag by itself: the signal is on, or there is
    // none and the flag is always up.
    bool input_signalled() const { return input_signalled_ || input_descriptor_ < 0; }

    // The keyboard's one flag for a checkpoint: raised with the attention
    // above, and by the reader while it has something left (keep_looking); so
    // a checkpoint that finds it down has nothing to do. The reader lowers it
    // before it looks, so that nothing that comes meanwhile is missed; without
    // the kernel's SIGIO it stays up.
    const volatile std::sig_atomic_t* attention_flag() const;
    void lower_attention();
    void keep_looking();

    // While held, ending signals are only noted, a second one too; let go,
    // the flag is raised.
    void hold(bool held);
    bool held() const;

    // For the teardown: Ctrl+Z and the other job-control signals wait until
    // release, so that nothing stops the process while the screen is given back.
    void hold_job_control();
    // Puts the previous handlers back and lets job-control signals through again. Safe to repeat.
    void release();

private:
    Notes collected_;
    FileDescriptor read_end_;
    FileDescriptor write_end_;       // the handler writes to it
    FileDescriptor restore_output_;  // the terminal again, non-blocking
    int input_descriptor_ = -1;      // notified by SIGIO; -1 when not
    int input_flags_ = 0;            // its file status flags, without O_ASYNC
    bool input_signalled_ = false;   // O_ASYNC is on
    sigset_t mask_before_hold_{};
    bool job_control_held_ = false;
    bool released_ = false;
};

}  // namespace tarno::machine
