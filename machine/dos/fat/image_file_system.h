#pragma once
// A drive that is a FAT12/16/32 file system inside an image file, read and
// written in place, behind the drives' interface (DriveFileSystem). Paths are the
// names below the drive's root, "." and ".." already resolved, each an 8.3
// name as the program spelled it; names are found without regard to case and
// stored in upper case. Only short (DOS) names are seen; long names that
// another system wrote stay with their files and go with them.
//
// Nothing is ever torn: a replace writes the new clusters and their chain,
// then the directory entry in one sector write, then frees the old chain,
// syncing between the steps. At worst an interruption leaves clusters in use
// that no file holds (free_left_over_chains frees them). The image is locked
// while it is open; one we may not write is opened for reading, and a write
// is then DosFailure(write_protected). Failures of operations throw
// DosFailure.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "machine/dos/drive_file_system.h"
#include "machine/dos/fat/fat_volume.h"
#include "machine/dos/fat/image_switch_steps.h"
#include "machine/dos/fat/staged_image_copy.h"

namespace tarno::machine {

class ImageFileSystem : public DriveFileSystem {
public:
    // Opens, locks and checks the image; `name` is the image as the user named
    // it, for messages; `partition` as for locate_volume; its writes and
    // syncs go through `host`. Throws ImageError.
    ImageFileSystem(const std::filesystem::path& image, const std::string& name,
                    std::optional<int> partition, HostCalls& host = real_host());

    // What a path names (the root for no names); the name as stored is upper
    // case.
    FoundEntry find(DrivePath path) override;

    // Opens a file: write creates or empties it, append creates it when
    // missing and positions at its end. A read-only file is permission_denied
    // for writing, a directory access_denied.
    std::unique_ptr<DosFile> open(DrivePath path, FileAccess access) override;

    // Copies `source` from its start over the file `target` (or to a new one)
    // so that the target is at every moment its old or its new content. The
    // copy is dated `written` (default: now). A target that is a directory is
    // access_denied, a read-only one permission_denied; on a full disk the
    // target stays as it was (disk_full).
    void replace(DrivePath target, DosFile& source, std::optional<std::time_t> written = {});
    // The same in two steps: the copy is written now and put in place later
    // (StagedImageCopy); with `keep_as`, the file it replaces moves there.
    std::unique_ptr<StagedCopy> stage_replace(DrivePath target, DosFile& source,
                                              std::time_t written,
                                              std::optional<DrivePath> keep_as) override;
    // A replace staged as stage_replace stages it, telling `on_chain` the
    // new chain's first cluster before the chain reaches the disk.
    std::unique_ptr<StagedImageCopy> stage_recorded_replace(
        DrivePath target, DosFile& source, std::time_t written,
        const std::function<void(std::uint32_t)>& on_chain);
    // A file's removal, staged (StagedImageCopy): put in place, its entry
    // goes in one write, and its chain with the staged copy.
    std::unique_ptr<StagedCopy> stage_removal(DrivePath path) override;
    // Swaps two files: a copy of the first's content is written for the
    // second, whose own chain then moves to the first; each entry changes in
    // one write. When the second is missing, the first becomes it. Killed
    // between the two writes, both hold the first's content and the second's
    // old chain is left in use without a file.
    void exchange(DrivePath first, DrivePath second) override;

    // The files and directories of a directory in name order; ".", "..", the
    // volume label and hidden or system files are left out, as DOS lists them.
    // path_not_found for a path that leads to no directory.
    std::vector<DirectoryEntry> list(DrivePath directory) override;
    // A walk from a directory, such as TREE's: each directory it goes on
    // into is the one its last listing gave, not looked up again.
    std::unique_ptr<DirectoryWalk> walk(DrivePath directory) override;

    // Deletes a file and its long name; file_not_found when missing,
    // access_denied for a directory, permission_denied for a read-only file.
    void remove(DrivePath path) override;
    // Renames a file within its directory, in one entry write; its long name,
    // which no longer fits it, goes first. An existing target, and one in
    // another directory, is access_denied.
    void rename(DrivePath from, DrivePath to) override;

    // Whether two paths name the same existing file or directory.
    bool same_file(DrivePath first, DrivePath second) override;
    // Makes a directory with its "." and ".." entries, as DOS's MKDIR does;
    // access_denied when the name is taken.
    void make_directory(DrivePath path) override;
    // Removes an empty directory: path_not_found when there is none,
    // access_denied for the root or one that is not empty.
    void remove_directory(DrivePath path) override;

    // Clusters that interrupted updates left in use are freed only as the
    // chains our own record names (free_left_over_chains); others stay, and
    // notice() tells of them.
    void remove_left_overs() override {}
    // The check made before the first write, made now (check()), its
    // verdict kept for notice().
    void check_file_system() override;
    std::string notice() const override;
    // The file system's own figures.
    FreeSpace free_space() override;
    std::filesystem::path host_path(DrivePath) override { return image_; }
    std::string host_location(DrivePath) override { return "image " + image_.string(); }

    // Checks the whole file system now, reading only, as it is checked before
    // the first write: DosFailure(damaged) when it contradicts itself.
    void check() { volume_->check(); }
    const VolumeRepairs& repairs() const { return volume_->repairs(); }
    // As FatVolume::free_left_over_chains: the chains an interrupted update
    // of ours named, freed before the first change where no file holds them.
    void free_left_over_chains(std::span<const std::uint32_t> first_clusters) {
        volume_->free_left_over_chains(first_clusters);
    }
    // The steps that finish or take back a switch left half-done here.
    ImageSwitchSteps switch_steps() { return ImageSwitchSteps(*this); }
    const FatGeometry& geometry() const { return volume_->geometry(); }

private:
    friend class StagedImageCopy;
    friend class ImageSwitchSteps;

    // Where a path leads: the directory that holds its last name, and that
    // name's entry when it exists.
    struct Located {
        DirectoryRef parent;
        ShortName name{};
        std::optional<EntrySlot> slot;
        bool is_root = false;
    };
    Located locate(DrivePath path);
    // The same for a file to be replaced: access_denied for the root or a
    // directory, permission_denied for a read-only file.
    Located locate_for_replace(DrivePath path);
    DirectoryRef subdirectory(const FatEntry& entry) const;
    EntrySlot create(const Located& located);

    class Walk;
    // A directory that a listing holds, by name.
    struct Subdirectory {
        std::string name;
        DirectoryRef directory;
    };
    DirectoryRef open_directory(DrivePath path);
    // The listing of a directory, as list() gives it; with `subdirectories`,
    // the directories in it too, in name order.
    std::vector<DirectoryEntry> list(DirectoryRef directory,
                                     std::vector<Subdirectory>* subdirectories);

    std::filesystem::path image_;
    bool damaged_ = false;  // as the check found it
    std::string name_;
    std::unique_ptr<FatVolume> volume_;
};

}  // namespace tarno::machine
