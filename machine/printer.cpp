#include "machine/printer.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "machine/dos/dos_error.h"
#include "machine/host/file_descriptor.h"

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

// Whether the descriptor takes bytes again before the time is over.
bool writable_within(int descriptor, std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        pollfd wanted{descriptor, POLLOUT, 0};
        const int ready = ::poll(&wanted, 1, static_cast<int>(std::max<long>(left.count(), 0)));
        if (ready > 0) return true;
        if (ready == 0 || errno != EINTR) return false;
    }
}

}  // namespace

Printer::Printer(std::optional<std::filesystem::path> sink, HostCalls& host, Milliseconds busy_for)
    : sink_(std::move(sink)), host_(host), busy_for_(busy_for) {}

void Printer::print(std::string_view bytes) {
    if (!sink_) throw DosFailure(DosError::device_timeout);
    // Opened per call and closed at once, so each line is in the sink when the
    // call returns, whatever ends the run afterwards. Non-blocking: a named
    // pipe without a reader does not answer at once, and a full one holds the
    // program up no longer than a busy printer may.
    FileDescriptor sink(host_.open_at(
        AT_FDCWD, sink_->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0666));
    if (!sink.is_open())
        throw DosFailure(errno == ENXIO ? DosError::device_timeout : DosError::device_fault);
    // A named pipe takes a piece of up to PIPE_BUF bytes whole or not at all,
    // so a full one is waited for without losing track of what it took.
    while (!bytes.empty()) {
        const std::string_view piece = bytes.substr(0, PIPE_BUF);
        const int error = host_.write_all(sink.get(), piece.data(), piece.size());
        if (error == EAGAIN && writable_within(sink.get(), busy_for_)) continue;
        if (error) throw DosFailure(printer_error(error));
        bytes.remove_prefix(piece.size());
    }
    if (const int error = sink.close()) throw DosFailure(printer_error(error));
}

}  // namespace tarno::machine
