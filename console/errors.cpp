/*
 * Turns failures into the texts the user reads. A DosError from the machine layer becomes an
 * ErrorCode in error_code_of, and message_of gives that code its text. Because this mapping merges
 * some causes, reason_of works from the DosError itself and must be asked while that is still at
 * hand. failure_line joins the parts a RunError carries into one line. Nothing here keeps state,
 * and the views returned point at string literals or are empty, so they stay valid for the whole
 * run.
 */
#include "console/errors.h"

#include "console/run_end.h"
#include "machine/dos/dos_error.h"

namespace tarno::console {

std::string_view message_of(ErrorCode code) {
    switch (code) {
        case ErrorCode::illegal_function_call:
            return "Illegal function call";
        case ErrorCode::overflow:
            return "Overflow";
        case ErrorCode::division_by_zero:
            return "Division by zero";
        case ErrorCode::out_of_memory:
            return "Out of memory";
        case ErrorCode::out_of_data:
            return "Out of DATA";
        case ErrorCode::out_of_stack_space:
            return "Out of stack space";
        case ErrorCode::out_of_string_space:
            return "Out of string space";
        case ErrorCode::bad_file_name_or_number:
            return "Bad file name or number";
        case ErrorCode::bad_file_mode:
            return "Bad file mode";
        case ErrorCode::file_already_open:
            return "File already open";
        case ErrorCode::file_not_found:
            return "File not found";
        case ErrorCode::path_not_found:
            return "Path not found";
        case ErrorCode::path_file_access_error:
            return "Path/File access error";
        case ErrorCode::permission_denied:
            return "Permission denied";
        case ErrorCode::too_many_files:
            return "Too many files";
        case ErrorCode::bad_file_name:
            return "Bad file name";
        case ErrorCode::input_past_end_of_file:
            return "Input past end of file";
        case ErrorCode::disk_full:
            return "Disk full";
        case ErrorCode::write_protect_error:
            return "Write protect error";
        case ErrorCode::disk_not_ready:
            return "Disk not ready";
        case ErrorCode::device_io_error:
            return "Device I/O error";
        case ErrorCode::device_timeout:
            return "Device timeout";
        case ErrorCode::device_fault:
            return "Device fault";
        case ErrorCode::out_of_paper:
            return "Out of paper";
        // Leaves the switch for the text below, which a value outside the enumeration gets as
        // well.
        case ErrorCode::unprintable:
            break;
    }
    return "Unprintable error";
}

// Adds what the error code loses: damaged shares its code with io_error, and directory_full with
// access_denied. For other errors the view is empty, and callers test for that before adding a
// separator.
std::string_view reason_of(machine::DosError error) {
    if (error == machine::DosError::damaged)
        return "the drive's file system is damaged (fsck.fat can repair it)";
    if (error == machine::DosError::directory_full)
        return "its directory is full (a FAT12/16 root holds a fixed number of entries)";
    return {};
}

ErrorCode error_code_of(machine::DosError error) {
    using machine::DosError;
    switch (error) {
        case DosError::file_not_found:
            return ErrorCode::file_not_found;
        case DosError::path_not_found:
            return ErrorCode::path_not_found;
        case DosError::too_many_files:
            return ErrorCode::too_many_files;
        // A full directory reads as "Path/File access error", the same as a denied access; only
        // reason_of tells them apart. permission_denied keeps a code of its own.
        case DosError::access_denied:
        case DosError::directory_full:
            return ErrorCode::path_file_access_error;
        case DosError::permission_denied:
            return ErrorCode::permission_denied;
        case DosError::bad_file_name:
            return ErrorCode::bad_file_name;
        case DosError::disk_full:
            return ErrorCode::disk_full;
        case DosError::write_protected:
            return ErrorCode::write_protect_error;
        case DosError::not_ready:
            return ErrorCode::disk_not_ready;
        case DosError::damaged:  // to DOS, a read that fails
        case DosError::io_error:
            return ErrorCode::device_io_error;
        case DosError::device_timeout:
            return ErrorCode::device_timeout;
        case DosError::device_fault:
            return ErrorCode::device_fault;
        case DosError::out_of_paper:
            return ErrorCode::out_of_paper;
    }
    // Reached only by a value that no case names. Without a default label, a compiler that checks
    // switches can point out a new DosError left unmapped.
    return ErrorCode::unprintable;
}

// Empty parts are left out together with their separators. With disk_full, about "NAME" and no
// reason the line is "Disk full: NAME"; with a reason but no file, "; " follows the message
// directly.
std::string failure_line(const RunError& error) {
    std::string line(message_of(error.code));
    if (!error.about.empty()) line += ": " + error.about;
    if (!error.reason.empty()) line += "; " + error.reason;
    return line;
}

}  // namespace tarno::console
