#pragma once
// FAT image fixtures for tests, made and judged by the field's own tools:
// mkfs.fat makes them, mtools fills and reads them, fsck.fat -n judges them.
// Partitioned images get a master boot record written here.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "machine/dos/fat/image_file_system.h"
#include "support/fsck_report.h"
#include "support/headless_run.h"

namespace tarno::testing {

// Runs a shell command; its standard output and error, and its status.
struct CommandResult {
    int status = -1;
    std::string output;
};
inline CommandResult run_command(const std::string& command) {
    CommandResult result;
    FILE* pipe = ::popen(("MTOOLS_SKIP_CHECK=1 " + command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer;
    while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe))
        result.output.append(buffer.data(), got);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline std::string shell_quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

struct PartitionEntry {
    std::uint8_t type = 0;
    std::uint32_t first_sector = 0;
    std::uint32_t sectors = 0;
    bool active = false;
};

inline void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Writes a partition table sector (MBR or EBR) at a sector of the file.
inline void write_table(const std::filesystem::path& image, std::uint64_t sector,
                        const std::vector<PartitionEntry>& entries) {
    std::vector<std::uint8_t> table(512, 0);
    table[0] = 0xFA;  // boot code that is no jump
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t at = 446 + 16 * i;
        table[at] = entries[i].active ? 0x80 : 0;
        table[at + 4] = entries[i].type;
        put32(table, at + 8, entries[i].first_sector);
        put32(table, at + 12, entries[i].sectors);
    }
    table[510] = 0x55;
    table[511] = 0xAA;
    std::fstream file(image, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(sector * 512));
    file.write(reinterpret_cast<const char*>(table.data()), 512);
}

inline std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A DOS file's bytes from where it stands to its end, read `piece` bytes a
// call (a piece that does not divide a cluster reads across cluster ends).
inline std::string read_all(machine::DosFile& file, std::size_t piece = 512) {
    std::string text;
    std::vector<std::uint8_t> buffer(piece);
    while (const std::size_t got = file.read(buffer))
        text.append(reinterpret_cast<const char*>(buffer.data()), got);
    return text;
}

inline void patch(const std::filesystem::path& path, std::uint64_t offset,
                  const std::vector<std::uint8_t>& bytes) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Every regular file below a folder with its bytes, by its path from there.
inline std::map<std::string, std::string> files_below(const std::filesystem::path& top) {
    std::map<std::string, std::string> all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
        if (!entry.is_regular_file()) continue;
        all[entry.path().lexically_relative(top).string()] = file_text(entry.path());
    }
    return all;
}

// An image in a temporary folder, with its file system at `offset` bytes.
struct FatImage {
    TempFolder folder = TempFolder::in_memory();
    std::filesystem::path path = folder.path() / "dos.img";
    std::uint64_t offset = 0;

    // A superfloppy image: mkfs.fat's options, and its size in KiB.
    static void make(FatImage& image, const std::string& options, int kib) {
        const CommandResult made = run_command(
            "mkfs.fat -C " + options + " " + shell_quoted(image.path) + " " + std::to_string(kib));
        ASSERT_EQ(made.status, 0) << made.output;
    }

    // A disk of `mib` MiB whose master boot record holds one partition of
    // `type` from 1 MiB to the end, formatted with mkfs.fat's options.
    static void make_partitioned(FatImage& image, const std::string& options, std::uint8_t type,
                                 std::uint32_t mib) {
        constexpr std::uint32_t first = 2048;
        std::ofstream(image.path, std::ios::binary).close();
        std::filesystem::resize_file(image.path, std::uint64_t{mib} << 20);
        write_table(image.path, 0, {{type, first, mib * 2048 - first, true}});
        const CommandResult made =
            run_command("mkfs.fat " + options + " --offset " + std::to_string(first) + " " +
                        shell_quoted(image.path) + " " + std::to_string((mib * 2048 - first) / 2));
        ASSERT_EQ(made.status, 0) << made.output;
        image.offset = std::uint64_t{first} * 512;
    }

    std::string mtools_image() const {
        return shell_quoted(path.string() + (offset ? "@@" + std::to_string(offset) : ""));
    }
    // mcopy of text into the image as `dos_path` ("::/DIR/NAME.TXT").
    void put(const std::string& dos_path, const std::string& text) const {
        const std::filesystem::path source = folder.path() / "put.tmp";
        std::ofstream(source, std::ios::binary) << text;
        const CommandResult copied = run_command("mcopy -o -i " + mtools_image() + " " +
                                                 shell_quoted(source) + " " + dos_path);
        ASSERT_EQ(copied.status, 0) << copied.output;
    }
    void make_directory(const std::string& dos_path) const {
        const CommandResult made = run_command("mmd -i " + mtools_image() + " " + dos_path);
        ASSERT_EQ(made.status, 0) << made.output;
    }
    // What DOS reads: mtype of a file, or nothing with the failure.
    CommandResult type(const std::string& dos_path) const {
        return run_command("mtype -i " + mtools_image() + " " + dos_path);
    }
    CommandResult dir(const std::string& dos_path, const std::string& options = "") const {
        return run_command("mdir " + options + " -i " + mtools_image() + " " + dos_path);
    }
    // fsck.fat -n of the file system, with more options.
    CommandResult fsck(const std::string& options = "") const {
        std::filesystem::path target = path;
        if (offset) {
            target = folder.path() / "volume.tmp";
            const std::vector<std::uint8_t> bytes = file_bytes(path);
            std::ofstream(target, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data() + offset),
                       static_cast<std::streamsize>(bytes.size() - offset));
        }
        CommandResult checked = run_command("fsck.fat -n " + options + " " + shell_quoted(target));
        if (offset) std::filesystem::remove(target);
        return checked;
    }
    // "" when the file system is clean, else fsck.fat's report.
    std::string fsck_report() const {
        const CommandResult checked = fsck();
        return checked.status == 0 ? "" : checked.output;
    }
    // Whether fsck.fat finds nothing but what an interrupted update leaves:
    // clusters in use that no file holds (and so, on FAT32, FSInfo's count of
    // free clusters short by them), FAT copies that differ but are intact.
    bool fsck_finds_only_left_overs() const {
        const CommandResult checked = fsck();
        return checked.status == 0 || fsck_reports_only_left_overs(checked.output);
    }
    // Every file of the image, by its path ("TARNO/SYSCFG.001"), as mtools
    // reads it.
    std::map<std::string, std::string> files() const {
        const std::filesystem::path out = folder.path() / "files.tmp";
        std::filesystem::create_directory(out);
        const CommandResult copied =
            run_command("mcopy -s -n -i " + mtools_image() + " '::*' " + shell_quoted(out));
        std::map<std::string, std::string> all;
        if (copied.status == 0) all = files_below(out);
        std::filesystem::remove_all(out);
        return all;
    }
    machine::ImageFileSystem open(std::optional<int> partition = std::nullopt) const {
        return machine::ImageFileSystem(path, "dos.img", partition);
    }
};

}  // namespace tarno::testing
