/*
 * Hands the drive interface's calls on to files_, which works on the image, and converts the
 * results to the interface's types. A plain listing keeps just each entry's name and whether it is
 * a directory. A walk keeps the full entries as well, so that it can enter a sub-directory by its
 * reference without resolving a path again. Walks refer to the drive's files_, so the drive must
 * outlive them.
 */
#include "machine/dos/image_drive.h"

#include <algorithm>

#include "machine/dos/dos_name.h"

namespace tarno::machine {

namespace {

std::vector<DirectoryEntry> entries_of(const std::vector<ImageEntry>& listed) {
    std::vector<DirectoryEntry> entries;
    entries.reserve(listed.size());
    for (const ImageEntry& entry : listed) entries.push_back({entry.name, entry.is_directory});
    return entries;
}

// list has to be called before open: open searches listed_, which is empty until then, and would
// find no name.
class ImageWalk : public DirectoryWalk {
public:
    ImageWalk(ImageFileSystem& files, DirectoryRef directory)
        : files_(files), directory_(directory) {}
    std::vector<DirectoryEntry> list() override {
        listed_ = files_.list(directory_);
        return entries_of(listed_);
    }
    // From the last listing, which is in name order: a walk of a directory
    // with many others looks each up once.
    std::unique_ptr<DirectoryWalk> open(const std::string& name) override {
        // lower_bound gives the first entry not less than `name`, which may be another one or the
        // end, so equality is checked below. The comparison is exact: `name` must be spelled as
        // list returned it.
        const auto found = std::lower_bound(
            listed_.begin(), listed_.end(), name,
            [](const ImageEntry& entry, const std::string& wanted) { return entry.name < wanted; });
        if (found == listed_.end() || found->name != name || !found->is_directory) return nullptr;
        return std::make_unique<ImageWalk>(files_, found->directory);
    }

private:
    ImageFileSystem& files_;
    DirectoryRef directory_;
    std::vector<ImageEntry> listed_;
};

}  // namespace

ImageDrive::ImageDrive(const std::filesystem::path& image, const std::string& name,
                       std::optional<int> partition)
    : image_(image), name_(name), files_(image, name, partition) {}

std::string ImageDrive::notice() const {
    const std::uint32_t lost = files_.repairs().lost_clusters;
    if (lost == 0) return {};
    // For the name c.img and 3 clusters: "c.img: 3 clusters are in use that no file holds
    // (fsck.fat can recover them)".
    return name_ + ": " + std::to_string(lost) + (lost == 1 ? " cluster is" : " clusters are") +
           " in use that no file holds (fsck.fat can recover " + (lost == 1 ? "it)" : "them)");
}

FoundEntry ImageDrive::find(DrivePath path) {
    const EntryKind kind = files_.kind(path);
    // The root has no last name, and back() on an empty path would be undefined.
    if (path.empty()) return FoundEntry{kind, {}};
    // Short names are stored in upper case.
    return FoundEntry{kind, kind == EntryKind::missing ? path.back() : upper_dos_name(path.back())};
}

std::unique_ptr<DosFile> ImageDrive::open(DrivePath path, FileAccess access) {
    return files_.open(path, access);
}

std::unique_ptr<StagedCopy> ImageDrive::stage_replace(DrivePath target, DosFile& source,
                                                      std::time_t written,
                                                      std::optional<DrivePath> keep_as) {
    return files_.stage_replace(target, source, written, keep_as);
}

std::unique_ptr<StagedCopy> ImageDrive::stage_removal(DrivePath path) {
    return files_.stage_removal(path);
}

void ImageDrive::exchange(DrivePath first, DrivePath second) {
    files_.exchange(first, second);
}

bool ImageDrive::same_file(DrivePath first, DrivePath second) {
    return files_.same_file(first, second);
}

std::vector<DirectoryEntry> ImageDrive::list(DrivePath directory) {
    return entries_of(files_.list(directory));
}

std::unique_ptr<DirectoryWalk> ImageDrive::walk(DrivePath directory) {
    // The path is resolved once, here; below this directory the walk goes on by DirectoryRef.
    return std::make_unique<ImageWalk>(files_, files_.open_directory(directory));
}

void ImageDrive::remove(DrivePath path) {
    files_.remove(path);
}

void ImageDrive::rename(DrivePath from, DrivePath to) {
    files_.rename(from, to);
}

void ImageDrive::make_directory(DrivePath path) {
    files_.make_directory(path);
}

void ImageDrive::remove_directory(DrivePath path) {
    files_.remove_directory(path);
}

}  // namespace tarno::machine
