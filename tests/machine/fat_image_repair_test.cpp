// The check before any repair: an image whose boot sector or FAT is damaged is
// refused and left byte for byte, at open or, for damage that only a walk of
// the whole file system finds, at the first write; a sound one is left byte for byte by a run
// that only reads, and put right (FAT copies, FSInfo, our own left-over
// chains) by a run that writes, before its first write. Mirroring-off FAT32
// reads and writes only its active FAT; lost clusters that are not ours stay.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine/dos/dos_error.h"
#include "machine/dos/fat/image_error.h"
#include "machine/profile/profile.h"
#include "support/fat_images.h"

namespace tarno::testing {
namespace {

using machine::FileAccess;
using machine::ImageError;
using machine::ImageFileSystem;

std::vector<std::string> path(std::initializer_list<const char*> names) {
    return std::vector<std::string>(names.begin(), names.end());
}

void write_file(ImageFileSystem& drive, std::initializer_list<const char*> names,
                const std::string& text) {
    const auto file = drive.open(path(names), FileAccess::write);
    file->write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Everything a run that only reads does: every directory listed, every file read.
void read_everything(ImageFileSystem& drive, machine::DirectoryWalk& directory,
                     std::vector<std::string>& names) {
    for (const machine::DirectoryEntry& entry : directory.list()) {
        names.push_back(entry.name);
        if (entry.is_directory) {
            read_everything(drive, *directory.open(entry.name), names);
            names.pop_back();
            continue;
        }
        (void)read_all(*drive.open(names, FileAccess::read));
        names.pop_back();
    }
}
void read_everything(ImageFileSystem& drive) {
    std::vector<std::string> names;
    read_everything(drive, *drive.walk({}), names);
    (void)drive.free_space();
}

std::uint32_t load32_at(const std::vector<std::uint8_t>& bytes, std::uint64_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// Where the short entry with the 11-byte name lies in the image, 0 if nowhere.
std::uint64_t entry_offset(const FatImage& image, const std::string& name) {
    const std::vector<std::uint8_t> bytes = file_bytes(image.path);
    for (std::uint64_t at = 0; at + 32 <= bytes.size(); at += 32)
        if (std::equal(name.begin(), name.end(), bytes.begin() + static_cast<long>(at))) return at;
    return 0;
}

std::uint32_t first_cluster_of(const FatImage& image, const std::string& name) {
    const std::vector<std::uint8_t> bytes = file_bytes(image.path);
    const std::uint64_t at = entry_offset(image, name);
    // The low word at 26, the high word at 20.
    return load32_at({bytes[at + 26], bytes[at + 27], bytes[at + 20], bytes[at + 21]}, 0);
}

// A boot sector that puts the FATs elsewhere (more copies, longer copies)
// still describes a file system that fits the image; copying "the first FAT"
// over what it takes for the others would destroy the root and the clusters.
TEST(FatImageCheck, ABootSectorThatMisplacesTheFatsIsRefusedUntouched) {
    struct Case {
        const char* what;
        const char* options;
        int kib;
        std::uint64_t at;
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"FAT16, three FATs", "-F 16 -s 1", 8192, 16, {3}},
        {"FAT12 floppy, four FATs", "-F 12", 1440, 16, {4}},
        {"FAT16, 16 more sectors per FAT", "-F 16 -s 1", 8192, 22, {}},
        {"FAT32, 64 more sectors per FAT", "-F 32 -s 1", 34000, 36, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FatImage image;
        FatImage::make(image, c.options, c.kib);
        image.put("::/KEEP.TXT", std::string(3000, 'k'));
        std::vector<std::uint8_t> bytes = c.bytes;
        if (bytes.empty()) {
            const std::vector<std::uint8_t> boot = file_bytes(image.path);
            const std::uint32_t sectors = c.at == 22
                                              ? load32_at({boot[22], boot[23], 0, 0}, 0) + 16u
                                              : load32_at(boot, 36) + 64u;
            for (std::size_t i = 0; i < (c.at == 22 ? 2u : 4u); ++i)
                bytes.push_back(static_cast<std::uint8_t>(sectors >> (8 * i)));
        }
        patch(image.path, c.at, bytes);
        const std::vector<std::uint8_t> before = file_bytes(image.path);
        ImageError::Kind kind{};
        try {
            image.open();
            ADD_FAILURE() << "opened";
        } catch (const ImageError& error) {
            kind = error.kind;
            EXPECT_NE(std::string(error.what()).find("fsck.fat"), std::string::npos)
                << error.what();
        }
        EXPECT_EQ(kind, ImageError::Kind::damaged);
        EXPECT_EQ(file_bytes(image.path), before);
    }
}

// The second FAT still holds what the first lost: refusing the image must
// not copy the first over it.
TEST(FatImageCheck, AChainCutInTheFirstFatOnlyLeavesTheSecondWhole) {
    FatImage image;
    FatImage::make(image, "-F 16 -s 1", 8192);
    image.put("::/BIG.DAT", std::string(20000, 'b'));
    machine::FatGeometry geometry;
    {
        ImageFileSystem drive = image.open();
        geometry = drive.geometry();
    }
    const std::uint32_t first = first_cluster_of(image, "BIG     DAT");
    // The link of the chain's fifth cluster: free in the first FAT.
    patch(image.path, geometry.fat_offset + (first + 4) * 2, {0, 0});
    const std::vector<std::uint8_t> before = file_bytes(image.path);
    {
        ImageFileSystem drive = image.open();
        try {
            read_all(*drive.open(path({"BIG.DAT"}), FileAccess::read));
            ADD_FAILURE() << "the cut chain was read";
        } catch (const machine::DosFailure& failure) {
            EXPECT_EQ(failure.error, machine::DosError::damaged);
        }
        EXPECT_THROW(write_file(drive, {"NEW.TXT"}, "new"), machine::DosFailure);
    }
    EXPECT_EQ(file_bytes(image.path), before);
}

// Windows writes FSInfo's free count as unknown, which the format allows: a
// run that only reads leaves it; one that writes puts the true count there.
TEST(FatImageCheck, AnUnknownFreeCountStaysUntilARunWrites) {
    FatImage image;
    FatImage::make(image, "-F 32 -s 1", 34000);
    image.put("::/A.TXT", std::string(2000, 'a'));
    constexpr std::uint64_t free_count = 512 + 488;  // FSInfo is sector 1
    patch(image.path, free_count, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    const std::vector<std::uint8_t> before = file_bytes(image.path);
    std::uint32_t free_clusters = 0;
    {
        ImageFileSystem drive = image.open();
        read_everything(drive);
        free_clusters = static_cast<std::uint32_t>(drive.free_space().free_clusters);
    }
    EXPECT_EQ(file_bytes(image.path), before);
    {
        ImageFileSystem drive = image.open();
        write_file(drive, {"B.TXT"}, "b");
    }
    EXPECT_EQ(load32_at(file_bytes(image.path), free_count), free_clusters - 1);
    EXPECT_EQ(image.fsck_report(), "");
}

// FAT copies that differ, and clusters no file holds: a run that reads
// leaves both; a run that writes makes the copies equal from the first (what
// DOS reads) and frees only the chains it is told are its own left-overs.
TEST(FatImageCheck, RepairsWaitForTheFirstWriteAndFreeOnlyOurOwnChains) {
    for (const char* options : {"-F 12", "-F 32 -s 1"}) {
        SCOPED_TRACE(options);
        FatImage image;
        FatImage::make(image, options, std::string(options) == "-F 12" ? 1440 : 34000);
        image.put("::/KEEP.TXT", "kept");
        machine::FatGeometry geometry;
        {
            ImageFileSystem drive = image.open();
            geometry = drive.geometry();
        }
        // Two lost chains, 1500 -> 1501 and 1600, in the first FAT only.
        if (geometry.type == machine::FatType::fat12) {
            patch(image.path, geometry.fat_offset + 1500 * 3 / 2, {0xDD, 0xF5, 0xFF});
            patch(image.path, geometry.fat_offset + 1600 * 3 / 2, {0xFF, 0x0F});
        } else {
            patch(image.path, geometry.fat_offset + 1500 * 4,
                  {0xDD, 0x05, 0, 0, 0xFF, 0xFF, 0xFF, 0x0F});
            patch(image.path, geometry.fat_offset + 1600 * 4, {0xFF, 0xFF, 0xFF, 0x0F});
        }
        const std::vector<std::uint8_t> before = file_bytes(image.path);
        {
            ImageFileSystem drive = image.open();
            read_everything(drive);
            EXPECT_EQ(drive.repairs().lost_clusters, 0u);  // not looked for by a reader
        }
        EXPECT_EQ(file_bytes(image.path), before);
        {
            ImageFileSystem drive = image.open();
            drive.free_left_over_chains(std::vector<std::uint32_t>{1500, 2});  // 2 is held
            write_file(drive, {"NEW.TXT"}, "new");
            EXPECT_EQ(drive.repairs().lost_clusters, 3u);
            EXPECT_TRUE(drive.repairs().fat_copies_made_equal);
            EXPECT_EQ(drive.repairs().lost_clusters_freed, 2u);
        }
        const std::vector<std::uint8_t> after = file_bytes(image.path);
        EXPECT_TRUE(
            std::equal(after.begin() + geometry.fat_offset,
                       after.begin() + geometry.fat_offset + geometry.fat_bytes,
                       after.begin() + static_cast<std::ptrdiff_t>(geometry.fat_copy_offset(1))));
        EXPECT_TRUE(image.fsck_finds_only_left_overs()) << image.fsck().output;  // 1600 stays
        EXPECT_NE(image.fsck_report(), "");
        EXPECT_EQ(image.type("::/KEEP.TXT").output, "kept");
        EXPECT_EQ(image.type("::/NEW.TXT").output, "new");
    }
}

// A directory whose entry lost its directory bit: its files' clusters look
// lost, but fsck.fat can still salvage them, so they stay.
TEST(FatImageCheck, FilesUnderADirectoryThatLostItsBitStay) {
    FatImage image;
    FatImage::make(image, "-F 16 -s 1", 8192);
    image.make_directory("::/D");
    image.put("::/D/A.TXT", std::string(3000, 'a'));
    image.put("::/D/B.TXT", std::string(700, 'b'));
    const std::uint64_t entry = entry_offset(image, "D          ");
    ASSERT_NE(entry, 0u);
    patch(image.path, entry + 11, {0x00});
    {
        ImageFileSystem drive = image.open();
        write_file(drive, {"OTHER.TXT"}, "other");
        EXPECT_GT(drive.repairs().lost_clusters, 0u);
        EXPECT_EQ(drive.repairs().lost_clusters_freed, 0u);
    }
    patch(image.path, entry + 11, {0x10});
    EXPECT_EQ(image.fsck_report(), "");
    EXPECT_EQ(image.type("::/D/A.TXT").output, std::string(3000, 'a'));
    EXPECT_EQ(image.type("::/D/B.TXT").output, std::string(700, 'b'));
}

// FAT32 with mirroring off and FAT 2 active: FAT 2 is read and written, and
// the stale FAT 1 is left as it is.
TEST(FatImageCheck, MirroringOffUsesOnlyTheActiveFat) {
    FatImage image;
    FatImage::make(image, "-F 32 -s 1", 34000);
    image.put("::/KEEP.TXT", std::string(5000, 'k'));
    machine::FatGeometry geometry;
    {
        ImageFileSystem drive = image.open();
        geometry = drive.geometry();
    }
    patch(image.path, 40, {0x81, 0x00});            // ExtFlags: FAT 2 alone
    patch(image.path, 6 * 512 + 40, {0x81, 0x00});  // and the backup boot sector
    const std::uint32_t first = first_cluster_of(image, "KEEP    TXT");
    patch(image.path, geometry.fat_offset + first * 4, {0, 0, 0, 0});  // FAT 1 stale
    const std::vector<std::uint8_t> before = file_bytes(image.path);
    {
        ImageFileSystem drive = image.open();
        EXPECT_EQ(read_all(*drive.open(path({"KEEP.TXT"}), FileAccess::read)),
                  std::string(5000, 'k'));
    }
    EXPECT_EQ(file_bytes(image.path), before);
    {
        ImageFileSystem drive = image.open();
        write_file(drive, {"NEW.TXT"}, std::string(2000, 'n'));
        EXPECT_FALSE(drive.repairs().fat_copies_made_equal);
    }
    const std::vector<std::uint8_t> after = file_bytes(image.path);
    EXPECT_TRUE(std::equal(after.begin() + geometry.fat_offset,
                           after.begin() + geometry.fat_offset + geometry.fat_bytes,
                           before.begin() + geometry.fat_offset));
    {
        ImageFileSystem drive = image.open();
        EXPECT_EQ(read_all(*drive.open(path({"NEW.TXT"}), FileAccess::read)),
                  std::string(2000, 'n'));
        EXPECT_EQ(read_all(*drive.open(path({"KEEP.TXT"}), FileAccess::read)),
                  std::string(5000, 'k'));
    }
    EXPECT_EQ(image.type("::/NEW.TXT").output, std::string(2000, 'n'));
}

// Mirroring off, naming a FAT the boot sector does not give: refused as it is.
TEST(FatImageCheck, AnActiveFatThatIsNotThereIsRefusedUntouched) {
    FatImage image;
    FatImage::make(image, "-F 32 -s 1", 34000);
    patch(image.path, 40, {0x82, 0x00});  // FAT 3 of 2
    const std::vector<std::uint8_t> before = file_bytes(image.path);
    try {
        image.open();
        ADD_FAILURE() << "opened";
    } catch (const ImageError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "dos.img: the boot sector names FAT 3 of 2 as the active one");
    }
    EXPECT_EQ(file_bytes(image.path), before);
}

// A backup renamed over the image while it is open: the path names another
// disk now, so nothing is written, to the file at the path or to the old one.
TEST(FatImageCheck, AnImageReplacedWhileOpenIsNotWritten) {
    FatImage image;
    FatImage::make(image, "-F 12", 1440);
    image.put("::/CONFIG.SYS", "old");
    const std::filesystem::path backup = image.folder.path() / "backup.img";
    std::filesystem::copy_file(image.path, backup);
    ImageFileSystem drive = image.open();
    const std::vector<std::uint8_t> backup_bytes = file_bytes(backup);
    std::filesystem::rename(backup, image.path);
    try {
        write_file(drive, {"CONFIG.SYS"}, "new");
        ADD_FAILURE() << "written";
    } catch (const machine::DosFailure& failure) {
        EXPECT_EQ(failure.error, machine::DosError::not_ready);
    }
    EXPECT_EQ(file_bytes(image.path), backup_bytes);
    EXPECT_EQ(read_all(*drive.open(path({"CONFIG.SYS"}), FileAccess::read)), "old");
}

// The profile reader only checks that an image is a file: it neither opens
// nor locks it, so an image held by another program (here, the open drive)
// still reads as a profile, and the one open of the run is the machine's.
TEST(FatImageCheck, TheProfileReaderLeavesTheImageToTheMachine) {
    FatImage image;
    FatImage::make(image, "-F 12", 720);
    image.make_directory("::/TARNO");
    image.folder.write("machine.toml",
                       "[drives]\nC = { image = 'dos.img' }\n[dos]\ncurrent_directory = "
                       "'C:\\TARNO'\n");
    const ImageFileSystem held = image.open();
    const machine::Profile profile =
        machine::load_profile(image.folder.path() / "machine.toml", image.folder.path());
    ASSERT_EQ(profile.drives.size(), 1u);
    EXPECT_EQ(profile.drives.front().image, std::filesystem::canonical(image.path));
    EXPECT_EQ(profile.dos.current_directory, "C:\\TARNO");
}

}  // namespace
}  // namespace tarno::testing
