// Opening images: which volume of a partitioned image is the drive, which
// formats are refused and how, damaged file systems refused untouched, the
// lock, and what an interrupted update leaves.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "machine/dos/dos_error.h"
#include "machine/dos/fat/image_error.h"
#include "machine/host/file_descriptor.h"
#include "support/fat_images.h"

namespace tarno::testing {
namespace {

using machine::FileAccess;
using machine::ImageError;
using machine::ImageFileSystem;

// The message of the ImageError that opening the image throws; "" when it opens.
std::string open_error(const FatImage& image, std::optional<int> partition = std::nullopt,
                       ImageError::Kind* kind = nullptr) {
    try {
        image.open(partition);
    } catch (const ImageError& error) {
        if (kind) *kind = error.kind;
        return error.what();
    }
    return "";
}

void blank_image(const FatImage& image, std::uint64_t bytes) {
    std::ofstream(image.path, std::ios::binary);
    std::filesystem::resize_file(image.path, bytes);
}

// A 14 MiB disk: 1 FAT16 (3 MiB at 1 MiB), 2 Linux, 3 extended at 5 MiB
// holding the logical drives 5 (FAT12, 1 MiB) and 6 (FAT16, 3 MiB).
struct PartitionedDisk {
    FatImage image;
    static constexpr std::uint32_t mib = 2048;  // sectors
    PartitionedDisk() {
        blank_image(image, 14 * 1024 * 1024);
        write_table(image.path, 0,
                    {{0x06, mib, 3 * mib, false},
                     {0x83, 4 * mib, mib, false},
                     {0x05, 5 * mib, 9 * mib, false}});
        write_table(image.path, 5 * mib, {{0x01, 1, mib - 1}, {0x05, mib, 4 * mib}});
        write_table(image.path, 6 * mib, {{0x06, 1, 3 * mib}});
        format(mib, 3 * mib, "-F 16 -s 1");
        format(5 * mib + 1, mib - 1, "-F 12");
        format(6 * mib + 1, 3 * mib, "-F 16 -s 1");
    }
    void format(std::uint32_t sector, std::uint32_t sectors, const std::string& options) {
        const CommandResult made =
            run_command("mkfs.fat " + options + " --offset " + std::to_string(sector) + " " +
                        shell_quoted(image.path) + " " + std::to_string(sectors / 2));
        ASSERT_EQ(made.status, 0) << made.output;
    }
};

TEST(FatImageOpen, PartitionsAreNumberedAsLinuxNumbersThem) {
    PartitionedDisk disk;
    struct Case {
        std::optional<int> partition;
        std::uint64_t offset;
        machine::FatType type;
    };
    const std::vector<Case> cases = {
        {std::nullopt, 1 * PartitionedDisk::mib * 512ull, machine::FatType::fat16},
        {1, 1 * PartitionedDisk::mib * 512ull, machine::FatType::fat16},
        {5, (5 * PartitionedDisk::mib + 1) * 512ull, machine::FatType::fat12},
        {6, (6 * PartitionedDisk::mib + 1) * 512ull, machine::FatType::fat16},
    };
    for (const Case& c : cases) {
        disk.image.offset = c.offset;
        disk.image.put("::/WHERE.TXT", "partition " + std::to_string(c.partition.value_or(0)));
        ImageFileSystem drive = disk.image.open(c.partition);
        EXPECT_EQ(drive.geometry().type, c.type);
        EXPECT_EQ(read_all(*drive.open(std::vector<std::string>{"WHERE.TXT"}, FileAccess::read)),
                  "partition " + std::to_string(c.partition.value_or(0)));
        {
            const auto file = drive.open(std::vector<std::string>{"NEW.TXT"}, FileAccess::write);
            const std::string text = "new";
            file->write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), 3));
        }
        EXPECT_EQ(disk.image.type("::/NEW.TXT").output, "new");
        EXPECT_EQ(disk.image.fsck_report(), "");
    }
}

TEST(FatImageOpen, TheActiveFatPartitionIsTheDefault) {
    FatImage image;
    blank_image(image, 6 * 1024 * 1024);
    for (const std::uint32_t sector : {2048u, 6144u}) {
        ASSERT_EQ(run_command("mkfs.fat -F 12 --offset " + std::to_string(sector) + " " +
                              shell_quoted(image.path) + " 2048")
                      .status,
                  0);
        image.offset = sector * 512ull;
        image.put("::/WHERE.TXT", std::to_string(sector));
    }
    const auto where = [&] {
        ImageFileSystem drive = image.open();
        return read_all(*drive.open(std::vector<std::string>{"WHERE.TXT"}, FileAccess::read));
    };
    write_table(image.path, 0, {{0x0E, 2048, 4096}, {0x83, 6144, 4096, true}});
    EXPECT_EQ(where(), "2048");  // the active one is no FAT partition
    write_table(image.path, 0, {{0x0E, 2048, 4096}, {0x06, 6144, 4096, true}});
    EXPECT_EQ(where(), "6144");
    write_table(image.path, 0, {{0x0E, 2048, 4096}, {0x06, 6144, 8192, true}});
    EXPECT_EQ(open_error(image), "dos.img: partition 2 runs past the end of the image");
}

TEST(FatImageOpen, WhatIsNoRawFatVolumeIsRefusedByName) {
    PartitionedDisk disk;
    const std::vector<std::pair<std::optional<int>, std::string>> partitions = {
        {2, "dos.img: partition 2 is not a FAT partition (type 83)"},
        {3, "dos.img: partition 3 is the extended partition; its logical drives are 5 and up"},
        {4, "dos.img: the partition table holds no partition 4"},
        {7, "dos.img: the partition table holds no partition 7"},
    };
    for (const auto& [partition, message] : partitions) {
        ImageError::Kind kind{};
        EXPECT_EQ(open_error(disk.image, partition, &kind), message);
        EXPECT_EQ(kind, ImageError::Kind::unusable);
    }
    const std::string convert =
        ": convert it to a raw image with `qemu-img convert -O raw dos.img dos-raw.img`, then "
        "point the emulator and the profile at dos-raw.img";
    const std::vector<std::pair<std::string, std::string>> formats = {
        {"QFI\xfb", "dos.img: a qcow2 image"},
        {"KDMV", "dos.img: a VMDK image"},
        {"conectix", "dos.img: a dynamic VHD image"},
        {"vhdxfile", "dos.img: a VHDX image"},
        {std::string("QED\0", 4), "dos.img: a QED image"},
        {"WithoutFreeSpace", "dos.img: a Parallels image"},
        {"",
         "dos.img: not a folder or a FAT image (neither a FAT file system nor a partition "
         "table)"},
    };
    for (const auto& [magic, message] : formats) {
        FatImage image;
        std::vector<std::uint8_t> start(4096, 0);
        std::copy(magic.begin(), magic.end(), start.begin());
        std::ofstream(image.path, std::ios::binary)
            .write(reinterpret_cast<const char*>(start.data()), 4096);
        EXPECT_EQ(open_error(image), message + (magic.empty() ? "" : convert));
    }
    FatImage vdi;
    std::vector<std::uint8_t> header(4096, 0);
    header[0x40] = 0x7F, header[0x41] = 0x10, header[0x42] = 0xDA, header[0x43] = 0xBE;
    std::ofstream(vdi.path, std::ios::binary)
        .write(reinterpret_cast<const char*>(header.data()), 4096);
    EXPECT_EQ(open_error(vdi), "dos.img: a VDI image" + convert);
}

// The hint names the user's own files, as a shell takes them.
TEST(FatImageOpen, TheConvertHintIsTheWholeCommand) {
    FatImage image;
    std::vector<std::uint8_t> start(4096, 0);
    std::copy_n("QFI\xfb", 4, start.begin());
    std::ofstream(image.path, std::ios::binary)
        .write(reinterpret_cast<const char*>(start.data()), 4096);
    const struct {
        const char* name;
        const char* command;
        const char* raw;
    } cases[] = {
        {"dos.qcow2", "qemu-img convert -O raw dos.qcow2 dos.img", "dos.img"},
        {"vm/disk", "qemu-img convert -O raw vm/disk vm/disk.img", "vm/disk.img"},
        {"my vm.d/c.qcow2", "qemu-img convert -O raw 'my vm.d/c.qcow2' 'my vm.d/c.img'",
         "my vm.d/c.img"},
    };
    for (const auto& c : cases) {
        try {
            ImageFileSystem(image.path, c.name, std::nullopt);
            ADD_FAILURE() << "opened " << c.name;
        } catch (const ImageError& error) {
            EXPECT_EQ(error.what(),
                      std::string(c.name) + ": a qcow2 image: convert it to a raw image with `" +
                          c.command + "`, then point the emulator and the profile at " + c.raw);
        }
    }
}

TEST(FatImageOpen, AFixedVhdIsRawAndItsFooterStays) {
    FatImage image;
    FatImage::make(image, "-F 12", 720);
    std::vector<std::uint8_t> footer(512, 0);
    const std::string cookie = "conectix";
    std::copy(cookie.begin(), cookie.end(), footer.begin());
    footer[63] = 2;  // fixed
    {
        std::ofstream out(image.path, std::ios::binary | std::ios::app);
        out.write(reinterpret_cast<const char*>(footer.data()), 512);
    }
    {
        ImageFileSystem drive = image.open();
        const auto file = drive.open(std::vector<std::string>{"A.TXT"}, FileAccess::write);
        file->write(std::span(footer).first(100));
    }
    const std::vector<std::uint8_t> bytes = file_bytes(image.path);
    ASSERT_EQ(bytes.size(), 720 * 1024 + 512u);
    EXPECT_TRUE(std::equal(footer.begin(), footer.end(), bytes.end() - 512));
    footer[63] = 3;  // dynamic
    patch(image.path, 720 * 1024, footer);
    EXPECT_NE(open_error(image).find("a dynamic VHD image"), std::string::npos);
}

// Damage in a FAT12 floppy: the boot sector at 0, the FATs at 512 and 5120,
// the root at 9728, clusters from 16896; ONE.TXT holds clusters 2 and 3.
TEST(FatImageOpen, DamagedFileSystemsAreRefusedUntouched) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>> patches;
        std::uint64_t truncate_to = 0;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"zero sectors per cluster",
         {{13, {0}}},
         0,
         "dos.img: the boot sector gives zero sectors per cluster"},
        // Not even plausible as a boot sector: still no partition table.
        {"zero bytes per sector",
         {{11, {0, 0}}},
         0,
         "dos.img: the boot sector is damaged (fsck.fat can repair it)"},
        {"three sectors per cluster",
         {{13, {3}}},
         0,
         "dos.img: the boot sector is damaged (fsck.fat can repair it)"},
        {"no FAT", {{16, {0}}}, 0, "dos.img: the boot sector is damaged (fsck.fat can repair it)"},
        {"truncated",
         {},
         700 * 1024,
         "dos.img: the image is truncated: its file system needs 1474560 bytes, the image holds "
         "716800"},
        {"cluster count against the FAT",
         {{22, {1, 0}}},
         0,
         "dos.img: the FAT is too small for the 2863 clusters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FatImage image;
        FatImage::make(image, "-F 12", 1440);
        image.put("::/ONE.TXT", std::string(600, 'x'));
        for (const auto& [at, bytes] : c.patches) patch(image.path, at, bytes);
        if (c.truncate_to) std::filesystem::resize_file(image.path, c.truncate_to);
        const std::vector<std::uint8_t> before = file_bytes(image.path);
        EXPECT_EQ(open_error(image), c.message);
        EXPECT_EQ(file_bytes(image.path), before);
    }
}

// Damage that only a walk of the whole file system finds is found before the
// first write, which is refused with nothing written; what only reads goes on
// as far as the damage allows.
void expect_first_write_refused(const FatImage& image) {
    const std::vector<std::uint8_t> before = file_bytes(image.path);
    {
        ImageFileSystem drive = image.open();
        const std::vector<std::string> path = {"NEW.TXT"};
        try {
            drive.open(path, FileAccess::write);
            ADD_FAILURE() << "the write was let through";
        } catch (const machine::DosFailure& failure) {
            EXPECT_EQ(failure.error, machine::DosError::damaged);
        }
    }
    EXPECT_EQ(file_bytes(image.path), before);
}

// ONE.TXT holds clusters 2 and 3 of a FAT12 floppy whose FATs are at 512 and 5120.
TEST(FatImageOpen, BrokenChainsAreRefusedAtTheFirstWriteUntouched) {
    struct Case {
        const char* what;
        std::uint64_t at;  // within each FAT
        std::vector<std::uint8_t> bytes;
        bool file_reads;  // whether ONE.TXT still reads whole
    };
    const std::vector<Case> cases = {
        {"looping chain: cluster 3 links back to 2", 4, {0x20, 0x00}, true},
        {"chain outside the FAT: cluster 2 links to 0xFF0", 3, {0xF0, 0xFF}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FatImage image;
        FatImage::make(image, "-F 12", 1440);
        image.put("::/ONE.TXT", std::string(600, 'x'));
        for (const std::uint64_t fat : {512u, 512u + 9 * 512u})
            patch(image.path, fat + c.at, c.bytes);
        {
            ImageFileSystem drive = image.open();
            const std::vector<std::string> one = {"ONE.TXT"};
            if (c.file_reads) {
                EXPECT_EQ(read_all(*drive.open(one, FileAccess::read)), std::string(600, 'x'));
            } else {
                try {
                    read_all(*drive.open(one, FileAccess::read));
                    ADD_FAILURE() << "the broken chain was read";
                } catch (const machine::DosFailure& failure) {
                    EXPECT_EQ(failure.error, machine::DosError::damaged);
                }
            }
        }
        expect_first_write_refused(image);
    }
}

TEST(FatImageOpen, ADirectoryThatLoopsIsRefusedAtTheFirstWriteUntouched) {
    FatImage image;
    FatImage::make(image, "-F 12", 1440);
    image.make_directory("::/A");
    image.make_directory("::/A/B");
    // B's own entry (".") turned into a subdirectory named X that is B again.
    const std::vector<std::uint8_t> bytes = file_bytes(image.path);
    std::uint64_t b_cluster_offset = 0;
    for (std::uint64_t at = 16896; at + 32 <= bytes.size(); at += 32) {
        if (std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at) + 11) == "B          ") {
            const unsigned cluster =
                static_cast<unsigned>(bytes[at + 26]) | static_cast<unsigned>(bytes[at + 27]) << 8;
            b_cluster_offset = 16896 + (cluster - 2) * 512ull;
            break;
        }
    }
    ASSERT_NE(b_cluster_offset, 0u);
    // The third entry of B: a directory X whose cluster is A's (B's parent).
    std::vector<std::uint8_t> loop(
        bytes.begin() + static_cast<std::ptrdiff_t>(b_cluster_offset) + 32,
        bytes.begin() + static_cast<std::ptrdiff_t>(b_cluster_offset) + 64);  // ".." is A
    std::copy_n("X          ", 11, loop.begin());
    patch(image.path, b_cluster_offset + 64, loop);
    {
        // Listing goes on: the loop is as deep as a walk lets a path grow.
        ImageFileSystem drive = image.open();
        const std::vector<std::string> x = {"A", "B", "X", "B", "X"};
        EXPECT_EQ(drive.find(x).kind, machine::EntryKind::directory);
    }
    expect_first_write_refused(image);
}

TEST(FatImageOpen, ALockedImageIsInUseAndUntouched) {
    FatImage image;
    FatImage::make(image, "-F 12", 720);
    const std::vector<std::uint8_t> before = file_bytes(image.path);
    {
        ImageFileSystem first = image.open();
        ImageError::Kind kind{};
        EXPECT_EQ(open_error(image, std::nullopt, &kind), "dos.img: in use by another program");
        EXPECT_EQ(kind, ImageError::Kind::locked);
    }
    EXPECT_EQ(open_error(image), "");  // released with the drive
    // A record lock of another process names it.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int descriptor = ::open(image.path.c_str(), O_RDWR);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        ::fcntl(descriptor, F_SETLK, &lock);
        (void)!::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_EQ(open_error(image),
              "dos.img: in use by another program (pid " + std::to_string(holder) + ")");
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(file_bytes(image.path), before);
}

// Killed at any moment of replaces and handle writes, each file is old or new,
// and at worst clusters are left in use that no file holds.
TEST(FatImageOpen, KillsLeaveEveryFileOldOrNew) {
    FatImage image;
    FatImage::make(image, "-F 16 -s 1", 4096);
    const std::string old_text(3000, 'o');
    const std::string new_text(5000, 'n');
    image.put("::/CONFIG.SYS", old_text);
    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        if (child == 0) {
            ImageFileSystem drive(image.path, "dos.img", std::nullopt);
            for (int i = 0;; ++i) {
                {
                    const auto source =
                        drive.open(std::vector<std::string>{"CONFIG.SYS"}, FileAccess::read);
                    const auto copy =
                        drive.open(std::vector<std::string>{"SET.TMP"}, FileAccess::write);
                    const std::string& text = i % 2 ? old_text : new_text;
                    copy->write(
                        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
                }
                const auto set = drive.open(std::vector<std::string>{"SET.TMP"}, FileAccess::read);
                drive.replace(std::vector<std::string>{"CONFIG.SYS"}, *set);
            }
        }
        ::usleep(static_cast<useconds_t>(3000 + round * 1700));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        {
            ImageFileSystem drive = image.open();
            const std::string text =
                read_all(*drive.open(std::vector<std::string>{"CONFIG.SYS"}, FileAccess::read));
            EXPECT_TRUE(text == old_text || text == new_text) << text.size();
        }
        EXPECT_TRUE(image.fsck_finds_only_left_overs()) << image.fsck().output;
    }
}

// A flock(2) holder (as some tools take it) keeps Tarno off too; the host
// does not name it.
TEST(FatImageOpen, AFlockHolderIsInUseToo) {
    FatImage image;
    FatImage::make(image, "-F 12", 720);
    const machine::FileDescriptor holder(::open(image.path.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(holder.get(), LOCK_SH), 0);
    ImageError::Kind kind{};
    EXPECT_EQ(open_error(image, std::nullopt, &kind), "dos.img: in use by another program");
    EXPECT_EQ(kind, ImageError::Kind::locked);
}

// A GPT disk's master boot record holds one protective partition.
TEST(FatImageOpen, AGptDiskIsSaidToBeOne) {
    FatImage image;
    blank_image(image, 4 * 1024 * 1024);
    write_table(image.path, 0, {{0xEE, 1, 8191}});
    EXPECT_EQ(open_error(image),
              "dos.img: a GPT disk; only master boot record partition tables are read (its FAT "
              "partition can be copied out to an image of its own with dd)");
}

// FAT32 below its least count of clusters, as mkfs.fat makes it on request:
// its fields say FAT32, and so it is read and written, as Linux and fsck.fat
// take it.
TEST(FatImageOpen, AFat32WithFewClustersIsFat32) {
    FatImage image;
    FatImage::make(image, "-F 32 -s 1", 33200);
    {
        ImageFileSystem drive = image.open();
        EXPECT_EQ(drive.geometry().type, machine::FatType::fat32);
        EXPECT_LT(drive.geometry().cluster_count, 65525u);
        const auto file = drive.open(std::vector<std::string>{"A.TXT"}, FileAccess::write);
        const std::string text(3000, 'f');
        file->write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
    EXPECT_EQ(image.fsck().status, 0) << image.fsck().output;
    ImageFileSystem drive = image.open();
    EXPECT_EQ(read_all(*drive.open(std::vector<std::string>{"A.TXT"}, FileAccess::read)),
              std::string(3000, 'f'));
}

}  // namespace
}  // namespace tarno::testing
