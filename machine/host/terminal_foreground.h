#pragma once
// The foreground of the terminal tarno was started on, handed to a command's
// process group while it runs and taken back after, as a shell does for a job.

#include <sys/types.h>

namespace tarno::machine {

// The first of the standard descriptors that is a terminal whose foreground
// process group is `group`, or -1.
int terminal_with_foreground(pid_t group);

// Makes `group` the foreground process group of `terminal`; nothing for -1.
// SIGTTOU, which a process outside the foreground would get for it, is held
// meanwhile.
void give_foreground(int terminal, pid_t group);

}  // namespace tarno::machine
