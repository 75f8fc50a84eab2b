// FAT image drives over corrupt images: the input is XORed onto the first
// sectors (boot sector, both FATs, the root and the first clusters) of a small
// sound FAT12 image, which is then opened, read and written, directories made
// and removed, copies staged, put in place, taken back and kept, files
// swapped. Opening either works or fails with an ImageError, every operation
// either works or fails with a DOS error, and nothing is written past the
// image's end. A refused image is left byte for byte, and one that fsck.fat
// finds clean is never left with more than an interrupted update leaves.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos/dos_error.h"
#include "machine/dos/fat/image_error.h"
#include "machine/dos/fat/image_file_system.h"
#include "tests/support/fsck_report.h"
#include "tests/support/string_file.h"

namespace {

using namespace tarno::machine;

constexpr std::size_t sector = 512;
constexpr std::size_t image_sectors = 128;

void put16(std::vector<std::uint8_t>& at, std::size_t offset, unsigned value) {
    at[offset] = static_cast<std::uint8_t>(value);
    at[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put_entry(std::vector<std::uint8_t>& image, std::size_t offset, const char* name,
               std::uint8_t attributes, unsigned cluster, unsigned size) {
    std::memcpy(image.data() + offset, name, 11);
    image[offset + 11] = attributes;
    put16(image, offset + 26, cluster);
    put16(image, offset + 28, size);
}

// 128 sectors of 512 bytes, a cluster a sector, two FATs of one sector, a root
// of 16 entries: ONE.TXT in clusters 2-3, the directory SUB in cluster 4.
std::vector<std::uint8_t> sound_image() {
    std::vector<std::uint8_t> image(image_sectors * sector, 0);
    image[0] = 0xEB, image[1] = 0x3C, image[2] = 0x90;
    put16(image, 11, sector);
    image[13] = 1;
    put16(image, 14, 1);
    image[16] = 2;
    put16(image, 17, 16);
    put16(image, 19, image_sectors);
    image[21] = 0xF8;
    put16(image, 22, 1);
    image[510] = 0x55, image[511] = 0xAA;
    for (const std::size_t fat : {sector, 2 * sector}) {
        const std::uint8_t links[] = {0xF8, 0xFF, 0xFF, 0x03, 0xF0, 0xFF, 0xFF, 0x0F};
        std::memcpy(image.data() + fat, links, sizeof links);
    }
    const std::size_t root = 3 * sector;
    put_entry(image, root, "TARNO      ", 0x08, 0, 0);
    put_entry(image, root + 32, "ONE     TXT", 0x20, 2, 700);
    put_entry(image, root + 64, "SUB        ", 0x10, 4, 0);
    const std::size_t sub = 4 * sector + 2 * sector;
    put_entry(image, sub, ".          ", 0x10, 4, 0);
    put_entry(image, sub + 32, "..         ", 0x10, 0, 0);
    std::memset(image.data() + 4 * sector, 'x', 700);
    return image;
}

std::vector<std::string> path(std::initializer_list<const char*> names) {
    return std::vector<std::string>(names.begin(), names.end());
}

// The text every copy into the image takes.
struct Bytes : tarno::testing::StringFile {
    Bytes() : StringFile(std::string(1500, 'n')) {}
};

void read_every_file(ImageFileSystem& drive, DirectoryRef directory, int depth) {
    for (const ImageEntry& entry : drive.list(directory)) {
        if (entry.is_directory) {
            if (depth < 8) read_every_file(drive, entry.directory, depth + 1);
        }
    }
    std::uint8_t buffer[300];
    try {
        const auto file = drive.open(path({"ONE.TXT"}), FileAccess::read);
        while (file->read(buffer) != 0) {
        }
    } catch (const DosFailure&) {
    }
}

// Whether fsck.fat -n reports anything but what an interrupted update
// leaves; nothing when fsck.fat cannot be run.
std::optional<bool> fsck_finds_damage(const std::filesystem::path& file) {
    FILE* pipe = ::popen(("fsck.fat -n '" + file.string() + "' 2>&1").c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string output;
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, got);
    const int status = ::pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) return std::nullopt;
    if (WEXITSTATUS(status) == 0) return false;
    return !tarno::testing::fsck_reports_only_left_overs(output);
}

std::vector<std::uint8_t> bytes_of(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

template <typename Action>
void attempt(Action action) {
    try {
        action();
    } catch (const DosFailure&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // In memory where the host offers it: every update syncs.
    static const std::filesystem::path file =
        (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                   : std::filesystem::temp_directory_path()) /
        ("tarno-fat-fuzz-" + std::to_string(getpid()));
    std::vector<std::uint8_t> image = sound_image();
    for (std::size_t i = 0; i < size && i < image.size(); ++i) image[i] ^= data[i];
    {
        const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        if (descriptor < 0 ||
            ::write(descriptor, image.data(), image.size()) != static_cast<ssize_t>(image.size()))
            std::abort();
        ::close(descriptor);
    }
    // Whether fsck.fat finds no damage as it goes in; asked only once it is
    // accepted.
    std::optional<bool> clean_before;
    try {
        ImageFileSystem drive(file, "fuzz.img", std::nullopt);
        if (const std::optional<bool> damage = fsck_finds_damage(file)) clean_before = !*damage;
        // What the check before the first write finds: damage refuses every write.
        bool refused = false;
        try {
            drive.check();
        } catch (const DosFailure& failure) {
            if (failure.error != DosError::damaged) std::abort();
            refused = true;
        }
        attempt([&] { read_every_file(drive, drive.open_directory(path({})), 0); });
        Bytes source;
        attempt([&] { drive.replace(path({"ONE.TXT"}), source); });
        attempt([&] {
            const auto handle = drive.open(path({"SUB", "NEW.TXT"}), FileAccess::write);
            std::uint8_t bytes[900] = {};
            handle->write(bytes);
            handle->truncate(100);
        });
        attempt([&] { drive.rename(path({"ONE.TXT"}), path({"SUB", "TWO.TXT"})); });
        attempt([&] { drive.remove(path({"SUB", "NEW.TXT"})); });
        // Directories made and removed, in the root and in one that may be damaged.
        attempt([&] { drive.make_directory(path({"SUB", "DEEP"})); });
        attempt([&] { drive.open(path({"SUB", "DEEP", "IN.TXT"}), FileAccess::write); });
        attempt([&] { drive.remove_directory(path({"SUB", "DEEP"})); });  // not empty
        attempt([&] { drive.remove(path({"SUB", "DEEP", "IN.TXT"})); });
        attempt([&] { drive.remove_directory(path({"SUB", "DEEP"})); });
        attempt([&] { drive.make_directory(path({"NEWDIR"})); });
        attempt([&] { drive.remove_directory(path({"SUB"})); });
        // Two copies staged together; the first put in place, then taken back.
        attempt([&] {
            Bytes first, second;
            const auto one = drive.stage_replace(path({"SUB", "TWO.TXT"}), first);
            const auto other = drive.stage_replace(path({"NEWDIR", "THREE.TXT"}), second);
            one->put_in_place();
            one->take_back();
        });
        // A copy that keeps the file it replaces elsewhere, and two files swapped.
        attempt([&] {
            Bytes source;
            drive.stage_replace(path({"ONE.TXT"}), source, {}, path({"SUB", "ONE.PRV"}))
                ->put_in_place();
        });
        attempt([&] { drive.exchange(path({"SUB", "ONE.PRV"}), path({"ONE.TXT"})); });
        attempt([&] { (void)drive.free_space(); });
        if (refused && bytes_of(file) != image) std::abort();  // damaged, and written
    } catch (const ImageError&) {
        if (bytes_of(file) != image) std::abort();  // refused, and written
    } catch (const DosFailure&) {
        std::abort();  // opening fails with an ImageError only
    }
    if (clean_before == true && fsck_finds_damage(file) == true) std::abort();
    std::error_code error;
    if (std::filesystem::file_size(file, error) != image.size()) std::abort();
    std::filesystem::remove(file, error);
    return 0;
}
