#pragma once
// The errors that end the program through the fatal error report (RunError),
// and their messages.

#include <string_view>

namespace tarno::machine {
enum class DosError;
}

namespace tarno::console {

enum class ErrorCode {
    illegal_function_call,
    overflow,
    division_by_zero,
    out_of_memory,
    out_of_data,
    out_of_stack_space,
    out_of_string_space,
    bad_file_name_or_number,
    bad_file_mode,
    file_already_open,
    file_not_found,
    path_not_found,
    path_file_access_error,
    permission_denied,
    too_many_files,
    bad_file_name,
    input_past_end_of_file,
    disk_full,
    write_protect_error,
    disk_not_ready,
    device_io_error,
    device_timeout,
    device_fault,
    out_of_paper,
    unprintable,
};

std::string_view message_of(ErrorCode code);
ErrorCode error_code_of(machine::DosError error);
// What a DOS error leaves unsaid, to be told on standard error beside its
// message; empty when the message says it all.
std::string_view reason_of(machine::DosError error);

}  // namespace tarno::console
