#include "machine/printer.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

#include "machine/dos/dos_error.h"
#include "machine/file_descriptor.h"

namespace tarno::machine {

namespace {

// A sink that can take no more bytes is a printer out of paper; a named pipe
// that nobody reads, or that takes nothing more now, a printer that does not
// answer; every other refusal is a fault of the device.
DosError printer_error(int error_number) {
    switch (error_number) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return DosError::out_of_paper;
        case ENXIO:
        case EAGAIN:
            return DosError::device_timeout;
        default:
            return DosError::device_fault;
    }
}

}  // namespace

Printer::Printer(std::optional<std::filesystem::path> sink, HostCalls& host)
    : sink_(std::move(sink)), host_(host) {}

void Printer::print(std::string_view bytes) {
    if (!sink_) throw DosFailure(DosError::device_timeout);
    // Opened per call and closed at once, so each line is in the sink when the
    // call returns, whatever ends the run afterwards. Never waiting: a named
    // pipe cannot hold the program up, whether nobody or a slow reader is
    // at its other end.
    FileDescriptor sink(host_.open_at(
        AT_FDCWD, sink_->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0666));
    if (!sink.is_open())
        throw DosFailure(errno == ENXIO ? DosError::device_timeout : DosError::device_fault);
    if (const int error = host_.write_all(sink.get(), bytes.data(), bytes.size()))
        throw DosFailure(printer_error(error));
    if (const int error = sink.close()) throw DosFailure(printer_error(error));
}

}  // namespace tarno::machine
