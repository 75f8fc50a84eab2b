#pragma once
// An open host file behind a DOS file handle. Failures throw DosFailure.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <span>

namespace tarno::machine {

enum class FileAccess { read, write, append };

class DosFile {
public:
    virtual ~DosFile() = default;
    // Reads up to buffer.size() bytes; 0 at the end of the file.
    virtual std::size_t read(std::span<std::uint8_t> buffer) = 0;
    virtual void write(std::span<const std::uint8_t> bytes) = 0;
    virtual std::uint64_t size() = 0;
    virtual void seek(std::uint64_t position) = 0;
    virtual void truncate(std::uint64_t length) = 0;
    virtual void flush() = 0;
    // When the file was last written.
    virtual std::time_t modified() = 0;
};

}  // namespace tarno::machine
