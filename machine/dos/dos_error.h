#pragma once
// Failures of DOS services, as the DOS error a program would see.

#include <stdexcept>

namespace tarno::machine {

enum class DosError {
    file_not_found,
    path_not_found,
    too_many_files,
    access_denied,      // the file system refuses the open
    directory_full,     // no room for another entry: a fixed root, a directory at its largest
    permission_denied,  // the file is protected against the access
    bad_file_name,
    disk_full,
    write_protected,  // the disk may not be written
    not_ready,
    io_error,
    damaged,  // the drive's file system contradicts itself (an image's FAT or directories)
    device_timeout,
    device_fault,
    out_of_paper,
};

// Unlike the run's endings (machine/devices/run_end.h), which derive from nothing so
// that nothing on the way catches them, a DosFailure is a failure: every
// service that meets one answers the program with its DOS error, and one that
// escapes them all is an internal error, told like any other std::exception.
struct DosFailure : std::runtime_error {
    explicit DosFailure(DosError e) : std::runtime_error("DOS error"), error(e) {}
    DosError error;
};

[[noreturn]] inline void fail(DosError error) {
    throw DosFailure(error);
}

// The DOS error that a host errno value stands for.
DosError dos_error_from_errno(int error_number);

}  // namespace tarno::machine
