/*
 * Finds the terminal a process group holds and hands over its foreground; a failed search's -1 can
 * go straight into the handover.
 */
#include "machine/host/terminal_foreground.h"

#include <signal.h>
#include <unistd.h>

#include <initializer_list>

namespace tarno::machine {

int terminal_with_foreground(pid_t group) {
    for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        if (::isatty(descriptor) && ::tcgetpgrp(descriptor) == group) return descriptor;
    return -1;
}

void give_foreground(int terminal, pid_t group) {
    if (terminal < 0) return;
    sigset_t stop_for_output, before;
    sigemptyset(&stop_for_output);
    sigaddset(&stop_for_output, SIGTTOU);
    // Unblocked, SIGTTOU would by default stop a background caller inside tcsetpgrp.
    sigprocmask(SIG_BLOCK, &stop_for_output, &before);
    ::tcsetpgrp(terminal, group);
    // Restoring the earlier mask keeps SIGTTOU blocked for a caller that had it so.
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace tarno::machine
