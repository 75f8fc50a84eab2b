#pragma once
// The standard descriptors of a run that was started with some of them closed
// (`tarno --list >&-`, as a launcher or a cron job may start it).

namespace tarno::machine {

// Opens /dev/null on each of standard input, output and error that is closed,
// so that nothing opened later (a drive's file, a disk image) takes its number
// and gets what is meant for the standard streams. Call it before anything is
// opened. False when /dev/null cannot be opened; the run must not go on then.
bool open_closed_standard_descriptors();

}  // namespace tarno::machine
