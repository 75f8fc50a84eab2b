// DOS path resolution over arbitrary texts, on a drive folder that holds a
// subfolder, a link out of the drive and a link loop: what a path resolves to
// always lies inside the drive's folder.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "machine/dos/dos_error.h"
#include "machine/dos/drives.h"

namespace {

namespace fs = std::filesystem;

struct Drive {
    fs::path root;
    tarno::machine::Drives drives;

    static fs::path make_root() {
        std::string pattern = (fs::temp_directory_path() / "tarno-fuzz-XXXXXX").string();
        const fs::path root = fs::canonical(mkdtemp(pattern.data()));
        fs::create_directories(root / "DOS" / "UTIL");
        fs::create_directory_symlink("/", root / "OUT");
        fs::create_directory_symlink("..", root / "DOS" / "UP");
        fs::create_directory_symlink(".", root / "LOOP");
        return root;
    }
    Drive() : root(make_root()), drives({{'C', root, std::nullopt}}, "C:\\DOS") {}
    ~Drive() { fs::remove_all(root); }
};

bool inside(const fs::path& root, const fs::path& path) {
    const fs::path resolved = fs::weakly_canonical(path);
    const auto [end, unused] = std::mismatch(root.begin(), root.end(), resolved.begin());
    return end == root.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Drive drive;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        if (!inside(drive.root, drive.drives.resolve(text))) std::abort();
    } catch (const tarno::machine::DosFailure&) {
    }
    return 0;
}
