#pragma once
// A DosFile over a host file descriptor.

#include <string>

#include "machine/dos/dos_file.h"
#include "machine/dos/host_folder.h"
#include "machine/host/file_descriptor.h"

namespace tarno::machine {

class HostFile : public DosFile {
public:
    // Opens the entry `name` of the folder, never through a link, and only a
    // regular file; for writing, only one without another hard link
    // (access_denied). Throws DosFailure with the DOS error of the host's
    // refusal.
    HostFile(const HostFolder& folder, const std::string& name, FileAccess access);

    std::size_t read(std::span<std::uint8_t> buffer) override;
    void write(std::span<const std::uint8_t> bytes) override;
    std::uint64_t size() override;
    void seek(std::uint64_t position) override;
    void truncate(std::uint64_t length) override;
    void flush() override;
    std::time_t modified() override;
    int descriptor() const { return descriptor_.get(); }

private:
    HostCalls& host_;
    FileDescriptor descriptor_;
};

}  // namespace tarno::machine
