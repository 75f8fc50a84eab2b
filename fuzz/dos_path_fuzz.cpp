// DOS paths over arbitrary texts, through the drives' real operations, on a
// drive whose folder holds links out of it and link loops: the first byte picks
// the operation (open for reading, writing or appending, list, match, copy,
// delete, rename), the rest is the path. No byte from outside the drive folder
// is ever returned, nothing outside it changes, and every failure is a DOS error.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "fuzz/sandbox_drive.h"
#include "machine/dos/dos_error.h"
#include "machine/dos/drives.h"

namespace {

using namespace tarno::machine;

std::string read_all(DosFile& file) {
    std::string bytes;
    std::uint8_t buffer[4096];
    while (const std::size_t got = file.read(buffer)) {
        bytes.append(reinterpret_cast<const char*>(buffer), got);
        if (bytes.size() > (1 << 20)) break;
    }
    return bytes;
}

bool holds_outside_bytes(std::string_view bytes) {
    return bytes.find(tarno::fuzzing::outside_bytes.substr(0, 32)) != std::string_view::npos;
}

// Runs one operation; returns whether it may have changed the drive.
bool run(Drives& drives, std::uint8_t operation, std::string_view path) {
    const std::size_t cut = path.find('|');  // two paths for copy and rename
    const std::string_view first = path.substr(0, cut);
    const std::string_view second =
        cut == std::string_view::npos ? "INSIDE.TXT" : path.substr(cut + 1);
    switch (operation % 8) {
        case 0: {
            const std::unique_ptr<DosFile> file = drives.open(path, FileAccess::read);
            if (holds_outside_bytes(read_all(*file))) std::abort();
            return false;
        }
        case 1:
        case 2: {
            const std::unique_ptr<DosFile> file =
                drives.open(path, operation % 8 == 1 ? FileAccess::write : FileAccess::append);
            const std::string_view marker = "written\r\n";
            file->write(
                std::span(reinterpret_cast<const std::uint8_t*>(marker.data()), marker.size()));
            return true;
        }
        case 3:
            for (const DirectoryEntry& entry : drives.list_directory(path))
                if (entry.name == "SECRET.TXT" || entry.name == "OUT") std::abort();
            return false;
        case 4:
            for (const MatchedFile& file : drives.matching_files(path))
                if (file.name == "SECRET.TXT") std::abort();
            return false;
        case 5:
            drives.copy(first, second);
            return true;
        case 6:
            drives.remove(path);
            return true;
        default:
            drives.rename(first, second);
            return true;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static tarno::fuzzing::SandboxDrive sandbox;
    if (size == 0) return 0;
    const std::string_view path(reinterpret_cast<const char*>(data + 1), size - 1);
    bool changed = true;
    try {
        Drives drives({{'C', sandbox.drive(), std::nullopt}}, "C:\\DOS");
        try {
            changed = run(drives, data[0], path);
        } catch (const DosFailure&) {
        }
        try {
            const std::string host = drives.resolve(path).string();
            if (host != sandbox.drive().string() &&
                !host.starts_with(sandbox.drive().string() + "/"))
                std::abort();
        } catch (const DosFailure&) {
        }
    } catch (const DosFailure&) {
        std::abort();  // the drive itself must open
    }
    sandbox.check();
    if (changed) sandbox.restore();
    return 0;
}
