// The machine profile loader over arbitrary files: a profile or a ProfileError,
// never another exception or a crash.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "machine/profile/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "tarno-fuzz-XXXXXX").string();
        const fs::path made = mkdtemp(pattern.data());
        fs::create_directory(made / "c");
        return made;
    }();
    const fs::path file = folder / "machine.toml";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        tarno::machine::load_profile(file, folder);
    } catch (const tarno::machine::ProfileError&) {
    }
    return 0;
}
