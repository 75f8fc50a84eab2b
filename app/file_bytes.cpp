/*
 * Reads a file through the drives into one string, in pieces of up to 64 KiB until a read returns
 * zero. Only a missing file or path becomes nullopt, so an empty file still gives an empty string.
 */
#include "app/file_bytes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tarno::app {

std::optional<std::string> file_bytes(machine::Drives& drives, std::string_view dos_path) {
    std::unique_ptr<machine::DosFile> file;
    try {
        file = drives.open(dos_path, machine::FileAccess::read);
    } catch (const machine::DosFailure& failure) {
        if (failure.error == machine::DosError::file_not_found ||
            failure.error == machine::DosError::path_not_found)
            return std::nullopt;
        throw;
    }
    std::string bytes;
    std::vector<std::uint8_t> buffer(1 << 16);
    while (const std::size_t got = file->read(buffer))
        bytes.append(buffer.begin(), buffer.begin() + static_cast<long>(got));
    return bytes;
}

}  // namespace tarno::app
