#pragma once
// A drive folder for fuzzing confinement: its own files, and links that point out
// of it (to a folder and a file beside it, to /, by absolute and relative paths)
// or loop. Beside it lies an outside folder whose bytes must never be read
// through the drive and whose entries must never change.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

namespace tarno::fuzzing {

namespace fs = std::filesystem;

// The outside file's bytes: none of them can come from a DOS name or a message.
inline const std::string outside_bytes =
    std::string(64, '\x01') + "outside" + std::string(64, '\x02');

inline std::string file_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void put_file(const fs::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class SandboxDrive {
public:
    SandboxDrive() : root_(make_root()), drive_(root_ / "c"), outside_(root_ / "outside") {
        fs::create_directories(outside_ / "DIR");
        put_file(outside_ / "SECRET.TXT", outside_bytes);
        put_file(outside_ / "DIR" / "SECRET.TXT", outside_bytes);
        restore();
    }
    ~SandboxDrive() { fs::remove_all(root_); }
    SandboxDrive(const SandboxDrive&) = delete;
    SandboxDrive& operator=(const SandboxDrive&) = delete;

    const fs::path& drive() const { return drive_; }

    // Puts the drive back as it was made, whatever a command did to it.
    void restore() {
        fs::remove_all(drive_);
        fs::create_directories(drive_ / "DOS" / "UTIL");
        put_file(drive_ / "INSIDE.TXT", "inside\r\n");
        put_file(drive_ / "DOS" / "A.TXT", "a,b\r\n");
        fs::create_directory_symlink("../outside", drive_ / "OUT");
        fs::create_directory_symlink(outside_ / "DIR", drive_ / "ABSDIR");
        fs::create_directory_symlink("/", drive_ / "ROOT");
        fs::create_symlink("../outside/SECRET.TXT", drive_ / "OUTF.TXT");
        fs::create_symlink(outside_ / "SECRET.TXT", drive_ / "ABS.TXT");
        fs::create_directory_symlink("..", drive_ / "DOS" / "UP");
        fs::create_directory_symlink("../..", drive_ / "DOS" / "UTIL" / "UPUP");
        fs::create_symlink("LOOP", drive_ / "LOOP");
        fs::create_symlink("L2", drive_ / "L1");
        fs::create_symlink("L1", drive_ / "L2");
        fs::create_directory_symlink(".", drive_ / "DOT");
    }

    // Aborts when the outside folder changed, or when a file of the drive holds
    // the outside's bytes.
    void check() const {
        if (file_bytes(outside_ / "SECRET.TXT") != outside_bytes ||
            file_bytes(outside_ / "DIR" / "SECRET.TXT") != outside_bytes)
            std::abort();
        std::set<fs::path> entries;
        for (const auto& entry : fs::recursive_directory_iterator(outside_))
            entries.insert(entry.path().lexically_relative(outside_));
        if (entries != std::set<fs::path>{"DIR", "SECRET.TXT", "DIR/SECRET.TXT"}) std::abort();
        for (const auto& entry : fs::recursive_directory_iterator(drive_)) {
            if (entry.is_regular_file(ignore_) && !entry.is_symlink(ignore_) &&
                file_bytes(entry.path()).find(outside_bytes.substr(0, 32)) != std::string::npos)
                std::abort();
        }
    }

private:
    static fs::path make_root() {
        std::string pattern = (fs::temp_directory_path() / "tarno-fuzz-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        if (!made) std::abort();
        return fs::canonical(made);
    }

    fs::path root_;
    fs::path drive_;
    fs::path outside_;
    mutable std::error_code ignore_;
};

}  // namespace tarno::fuzzing
