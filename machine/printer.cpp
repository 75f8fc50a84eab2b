#include "machine/printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "machine/dos/dos_error.h"

namespace tarno::machine {

namespace {

// A sink that can take no more bytes is a printer out of paper; every other
// refusal is a fault of the device.
DosError printer_error(int error_number) {
    switch (error_number) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return DosError::out_of_paper;
        default:
            return DosError::device_fault;
    }
}

}  // namespace

Printer::Printer(std::filesystem::path sink) : sink_(std::move(sink)) {}

void Printer::print(std::string_view bytes) {
    // Opened per call and closed at once, so each line is in the sink when the
    // call returns, whatever ends the run afterwards.
    const int descriptor = ::open(sink_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (descriptor < 0) throw DosFailure(DosError::device_fault);
    while (!bytes.empty()) {
        const ssize_t put = ::write(descriptor, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            const int error_number = errno;
            ::close(descriptor);
            throw DosFailure(printer_error(error_number));
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    if (::close(descriptor) != 0) throw DosFailure(printer_error(errno));
}

}  // namespace tarno::machine
