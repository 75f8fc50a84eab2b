#pragma once
// A drive that is a host folder: DOS names resolved case-insensitively inside
// it, one name at a time from the folder held open at start-up.
//
// Every operation reaches its file through descriptors, from the drive's
// folder as it was opened, and never through a link (DOS has none): what a
// path names always lies inside the drive, whatever is renamed or replaced by
// links on the host meanwhile. A link is refused as access_denied where a path
// leads through it, and is no file or directory of the drive: it is not
// listed, matched, opened, copied, deleted or renamed.

#include <filesystem>
#include <optional>

#include "machine/dos/drive_file_system.h"
#include "machine/dos/host_folder.h"

namespace tarno::machine {

class FolderFileSystem : public DriveFileSystem {
public:
    // `folder` is canonical, `root` the folder opened there.
    FolderFileSystem(std::filesystem::path folder, HostFolder root)
        : folder_(std::move(folder)), root_(std::move(root)) {}

    FoundEntry find(DrivePath path) override;
    std::unique_ptr<DosFile> open(DrivePath path, FileAccess access) override;
    std::unique_ptr<StagedCopy> stage_replace(DrivePath target, DosFile& source,
                                              std::time_t written,
                                              std::optional<DrivePath> keep_as) override;
    std::unique_ptr<StagedCopy> stage_removal(DrivePath path) override;
    void exchange(DrivePath first, DrivePath second) override;
    bool same_file(DrivePath first, DrivePath second) override;
    std::vector<DirectoryEntry> list(DrivePath directory) override;
    std::unique_ptr<DirectoryWalk> walk(DrivePath directory) override;
    void remove(DrivePath path) override;
    void rename(DrivePath from, DrivePath to) override;
    void make_directory(DrivePath path) override;
    void remove_directory(DrivePath path) override;
    void remove_left_overs() override;
    void check_file_system() override {}
    std::string notice() const override { return {}; }
    FreeSpace free_space() override;
    std::filesystem::path host_path(DrivePath path) override;
    std::string host_location(DrivePath directory) override;

    // The file `source` of this drive, staged as the new content of `target`
    // without a copy where the host allows (StagedFolderCopy::linked).
    std::unique_ptr<StagedCopy> stage_link(DrivePath target, DrivePath source);
    // Removes what killed copies left in a directory other than the root
    // (the program directory, where a switch keeps the kept pair).
    void remove_left_overs_in(DrivePath directory);
    // The drive's root folder, where a switch keeps its record.
    const HostFolder& root() const { return root_; }

private:
    // Where a path leads: the open folder that holds the entry the last name
    // stands for, and that entry's name as stored (as spelled for a new one;
    // "." for the root).
    struct Located {
        HostFolder folder;
        std::string name;
        EntryKind kind = EntryKind::missing;
        std::string spelled;  // the last name as the program wrote it
        std::filesystem::path host_path;
    };
    Located locate(DrivePath path) const;
    HostFolder open_folder(DrivePath path) const;

    std::filesystem::path folder_;
    HostFolder root_;
};

}  // namespace tarno::machine
