#pragma once
// A small file system of its own, a tmpfs mounted on a fresh folder, for tests of
// a disk that is full. Only root may mount it; elsewhere it is not available
// and the test is skipped.

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tarno::testing {

class SmallFileSystem {
public:
    explicit SmallFileSystem(std::size_t bytes) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tarno-full-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        path_ = pattern;
        mount(bytes);
    }
    // Mounted on the folder `at`, which must exist and stays.
    SmallFileSystem(std::size_t bytes, std::filesystem::path at)
        : path_(std::move(at)), own_(false) {
        mount(bytes);
    }
    ~SmallFileSystem() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
        std::error_code ignored;
        if (own_) std::filesystem::remove_all(path_, ignored);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool available() const { return mounted_; }
    const std::filesystem::path& path() const { return path_; }

    // Fills what is left with a file "filler", then frees `room` bytes of it.
    void fill(std::size_t room = 0) const {
        const std::filesystem::path filler = path_ / "filler";
        const int file = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::vector<char> block(4096, 'f');
        std::uint64_t size = 0;
        while (::write(file, block.data(), block.size()) > 0) size += block.size();
        ::ftruncate(file, static_cast<off_t>(size > room ? size - room : 0));
        ::close(file);
    }

private:
    void mount(std::size_t bytes) {
        const std::string options = "size=" + std::to_string(bytes);
        mounted_ =
            ::geteuid() == 0 && ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }

    std::filesystem::path path_;
    bool own_ = true;  // the folder was made for it
    bool mounted_ = false;
};

}  // namespace tarno::testing
