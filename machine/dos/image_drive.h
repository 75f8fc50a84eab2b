#pragma once
// A drive that is a FAT image: the image file system behind the drives'
// interface, with the free-space figures the DOS call can carry.

#include <filesystem>
#include <optional>
#include <string>

#include "machine/dos/drive_file_system.h"
#include "machine/dos/fat/image_file_system.h"

namespace tarno::machine {

class ImageDrive : public DriveFileSystem {
public:
    // Opens, locks and checks the image; `name` is the image as the user
    // named it. Throws ImageError.
    ImageDrive(const std::filesystem::path& image, const std::string& name,
               std::optional<int> partition);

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
    // Clusters that interrupted updates left in use are freed only as the
    // chains our own record names; others stay, and notice() tells of them.
    void remove_left_overs() override {}
    std::string notice() const override;
    FreeSpace free_space() override { return files_.free_space(); }
    std::filesystem::path host_path(DrivePath) override { return image_; }
    std::string host_location(DrivePath) override { return "image " + image_.string(); }

private:
    std::filesystem::path image_;
    std::string name_;
    ImageFileSystem files_;
};

}  // namespace tarno::machine
