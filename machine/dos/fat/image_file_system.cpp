/*
 * Turns drive paths into directory entries of a FAT volume and carries out file and directory
 * operations on them. A path is first resolved by locate, whose result (parent directory, short
 * name, slot if present) the operations then act on through the volume's directories and cluster
 * table. Work that allocates or frees clusters runs between begin_change and end_change, and a
 * chain is freed only after the entry that held it has been changed and synced. New content for a
 * file, exchanges and staged removals go through StagedImageCopy, which comes back to
 * locate_for_replace. Listings and walks share one directory scan.
 */
#include "machine/dos/fat/image_file_system.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "machine/dos/dos_error.h"
#include "machine/dos/dos_name.h"
#include "machine/dos/fat/image_error.h"
#include "machine/dos/fat/image_file.h"
#include "machine/dos/fat/image_lock.h"
#include "machine/dos/fat/volume_location.h"

namespace tarno::machine {

namespace {

// The order matters: the lock is taken before locate_volume reads the image, so another program
// that honours the lock cannot rewrite the partition data meanwhile. The descriptor then moves
// into the volume, and the lock lasts as long as it stays open.
std::unique_ptr<FatVolume> open_volume(const std::filesystem::path& image, const std::string& name,
                                       std::optional<int> partition, HostCalls& host) {
    FileDescriptor descriptor(::open(image.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
    bool writable = true;
    // Only a refusal to write leads to the second, read-only try. Another error, such as ENOENT
    // for a missing image, goes straight to the ImageError below.
    if (!descriptor.is_open() && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        // An image we may not write still serves what only reads; a write is
        // then the write protect error.
        descriptor = FileDescriptor(::open(image.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
        writable = false;
    }
    if (!descriptor.is_open())
        throw ImageError(ImageError::Kind::host,
                         name + ": cannot be opened (" + std::strerror(errno) + ")");
    // `writable` also picks the kind of lock: exclusive for a writer, shared for a reader, so
    // several readers can have the image at once.
    lock_image(descriptor.get(), name, writable);
    const VolumeLocation location = locate_volume(descriptor.get(), name, partition);
    return std::make_unique<FatVolume>(
        VolumeIo(std::move(descriptor), location, image, writable, host), name);
}

// Only list() filters by this. A hidden file can still be found, opened and removed by its path,
// and it still keeps its directory from being removed.
bool is_listed(const FatEntry& entry) {
    return !entry.is_dot() && !entry.is_volume_label() &&
           !(entry.attributes() & (fat_attribute::hidden | fat_attribute::system));
}

// The directory test comes first, so a directory marked read-only gives access_denied, not
// permission_denied.
void check_writable(const FatEntry& entry) {
    if (entry.is_directory()) fail(DosError::access_denied);
    if (entry.attributes() & fat_attribute::read_only) fail(DosError::permission_denied);
}

}  // namespace

// A directory of the walk, listed with the directories in it: the walk goes
// on into each from the last listing, so a directory with many others looks
// each up once.
class ImageFileSystem::Walk : public DirectoryWalk {
public:
    Walk(ImageFileSystem& files, DirectoryRef directory) : files_(files), directory_(directory) {}
    std::vector<DirectoryEntry> list() override {
        // The listing appends to this vector, so without the clear a second call would hold the
        // directories twice.
        subdirectories_.clear();
        return files_.list(directory_, &subdirectories_);
    }
    // A binary search in the last listing, so list() must have run: before it, no name is found.
    // The match is exact, with no folding of case: when the listing gave DOCS, "docs" returns
    // nullptr. Hidden directories are not found either, since the listing leaves them out.
    std::unique_ptr<DirectoryWalk> open(const std::string& name) override {
        const auto found =
            std::lower_bound(subdirectories_.begin(), subdirectories_.end(), name,
                             [](const Subdirectory& listed, const std::string& wanted) {
                                 return listed.name < wanted;
                             });
        if (found == subdirectories_.end() || found->name != name) return nullptr;
        return std::make_unique<Walk>(files_, found->directory);
    }

private:
    ImageFileSystem& files_;
    DirectoryRef directory_;
    std::vector<Subdirectory> subdirectories_;
};

ImageFileSystem::ImageFileSystem(const std::filesystem::path& image, const std::string& name,
                                 std::optional<int> partition, HostCalls& host)
    : image_(image), name_(name), volume_(open_volume(image, name, partition, host)) {}

// Only the damage verdict is kept for notice(); another failure, such as one from reading the
// image, goes on to the caller. Once set, the flag stays set for the life of this object.
void ImageFileSystem::check_file_system() {
    try {
        check();
    } catch (const DosFailure& failure) {
        if (failure.error != DosError::damaged) throw;
        damaged_ = true;
    }
}

// Damage is reported ahead of lost clusters, and an empty string means there is nothing to tell.
// The wording follows the count: 1 gives "1 cluster is ... recover it", 3 gives "3 clusters are
// ... recover them".
std::string ImageFileSystem::notice() const {
    if (damaged_)
        return name_ +
               ": the file system is damaged, so nothing is written to it (fsck.fat can "
               "repair it)";
    const std::uint32_t lost = repairs().lost_clusters;
    if (lost == 0) return {};
    return name_ + ": " + std::to_string(lost) + (lost == 1 ? " cluster is" : " clusters are") +
           " in use that no file holds (fsck.fat can recover " + (lost == 1 ? "it)" : "them)");
}

// The kind is tested before the cluster: an empty file also has first cluster 0, and must give
// path_not_found here rather than be taken for damage.
DirectoryRef ImageFileSystem::subdirectory(const FatEntry& entry) const {
    const std::uint32_t first = entry.first_cluster(volume_->is_fat32());
    if (!entry.is_directory()) fail(DosError::path_not_found);
    if (first == 0) fail(DosError::damaged);  // no directory of its own: damage
    return DirectoryRef{first};
}

// Walks down one name at a time. For DOCS, A.TXT the first pass finds DOCS in the root; the second
// makes DOCS the parent and looks for A.TXT there. A missing last name is no error: the slot stays
// empty, with parent and name ready for a new entry. For the root the slot is empty too, so
// callers test is_root first.
ImageFileSystem::Located ImageFileSystem::locate(DrivePath path) {
    Located located{volume_->directories().root(), {}, std::nullopt, path.empty()};
    for (std::size_t i = 0; i < path.size(); ++i) {
        const std::optional<ShortName> name = short_name_of(path[i]);
        if (!name) fail(DosError::bad_file_name);
        // The name found in the previous pass is entered only now, when another name follows it.
        // So the last name may be a file or missing, while one before it must be a directory.
        if (i > 0) {
            if (!located.slot) fail(DosError::path_not_found);
            located.parent = subdirectory(located.slot->entry);
        }
        located.name = *name;
        located.slot = volume_->directories().find(located.parent, *name);
    }
    return located;
}

// Only a missing last name is reported as missing, spelled as the caller gave it; a missing
// directory on the way throws path_not_found from locate.
FoundEntry ImageFileSystem::find(DrivePath path) {
    const Located located = locate(path);
    if (located.is_root) return FoundEntry{EntryKind::directory, {}};
    if (!located.slot) return FoundEntry{EntryKind::missing, path.back()};
    // Short names are stored in upper case.
    return FoundEntry{located.slot->entry.is_directory() ? EntryKind::directory : EntryKind::file,
                      upper_dos_name(path.back())};
}

// The caller must have found the slot empty: nothing here looks for a duplicate name. The returned
// slot carries the position on disk, so the open file knows which entry is its own.
EntrySlot ImageFileSystem::create(const Located& located) {
    FatDirectories& directories = volume_->directories();
    volume_->begin_change();  // the directory may grow
    EntrySlot slot;
    slot.position = directories.free_position(located.parent);
    slot.entry.set_short_name(located.name);
    slot.entry.set_attributes(fat_attribute::archive);
    slot.entry.set_written(std::time(nullptr));
    directories.write(slot.position, slot.entry);
    volume_->end_change();
    return slot;
}

std::unique_ptr<DosFile> ImageFileSystem::open(DrivePath path, FileAccess access) {
    const Located located = locate(path);
    if (located.is_root) fail(DosError::access_denied);
    if (!located.slot) {
        if (access == FileAccess::read) fail(DosError::file_not_found);
        return std::make_unique<ImageFile>(*volume_, create(located), access);
    }
    EntrySlot slot = *located.slot;
    if (slot.entry.is_directory()) fail(DosError::access_denied);
    if (access == FileAccess::read) return std::make_unique<ImageFile>(*volume_, slot, access);
    check_writable(slot.entry);
    // Append skips both branches and keeps the content. For write, a file that has clusters must
    // have them freed; one without needs at most its size corrected.
    if (access == FileAccess::write && slot.entry.first_cluster(volume_->is_fat32()) != 0) {
        // Emptied: the entry lets go of the chain before the chain is freed.
        volume_->begin_change();
        // Taken before the entry is cleared, since afterwards nothing in the slot tells where the
        // old chain starts.
        const std::uint32_t old_chain = slot.entry.first_cluster(volume_->is_fat32());
        slot.entry.set_first_cluster(0);
        slot.entry.set_size(0);
        slot.entry.set_written(std::time(nullptr));
        volume_->directories().write(slot.position, slot.entry);
        // The emptied entry must be on disk before the clusters are marked free; otherwise a kill
        // could leave the entry pointing at clusters that another file may take.
        volume_->io().sync();
        volume_->table().free_chain(old_chain);
        volume_->end_change();
    } else if (access == FileAccess::write && slot.entry.size() != 0) {
        slot.entry.set_size(0);
        volume_->directories().write(slot.position, slot.entry);
        volume_->io().sync();
    }
    return std::make_unique<ImageFile>(*volume_, slot, access);
}

// A missing file passes, since a replace may create it. StagedImageCopy asks this when it stages
// and again in put_in_place, because the directory may have changed in between.
ImageFileSystem::Located ImageFileSystem::locate_for_replace(DrivePath path) {
    const Located located = locate(path);
    if (located.is_root) fail(DosError::access_denied);
    if (located.slot) check_writable(located.slot->entry);
    return located;
}

void ImageFileSystem::replace(DrivePath target, DosFile& source,
                              std::optional<std::time_t> written) {
    // The staged copy is a temporary that lives to the end of this statement; its destructor then
    // frees the old chain, or the new one if the switch was never begun.
    stage_replace(target, source, written.value_or(std::time(nullptr)), std::nullopt)
        ->put_in_place();
}

std::unique_ptr<StagedCopy> ImageFileSystem::stage_replace(DrivePath target, DosFile& source,
                                                           std::time_t written,
                                                           std::optional<DrivePath> keep_as) {
    return std::make_unique<StagedImageCopy>(*this, target, source, written, keep_as);
}

std::unique_ptr<StagedImageCopy> ImageFileSystem::stage_recorded_replace(
    DrivePath target, DosFile& source, std::time_t written,
    const std::function<void(std::uint32_t)>& on_chain) {
    return std::make_unique<StagedImageCopy>(*this, target, source, written, std::nullopt,
                                             on_chain);
}

std::unique_ptr<StagedCopy> ImageFileSystem::stage_removal(DrivePath path) {
    // With no target, the file is held as the kept one. put_in_place then finds no old target to
    // move there and removes the entry, and the destructor frees its chain.
    return std::make_unique<StagedImageCopy>(*this, path);
}

// Say the first file has chain 5 and the second chain 9, and the copy gets chain 20. put_in_place
// gives 20 to the second and 9 to the first, and 5 is freed when `staged` goes. The inner block
// closes the source before its entry changes; the staging constructor has read it to the end by
// then.
void ImageFileSystem::exchange(DrivePath first, DrivePath second) {
    std::unique_ptr<StagedCopy> staged;
    {
        const std::unique_ptr<DosFile> source = open(first, FileAccess::read);
        staged = stage_replace(second, *source, source->modified(), first);
    }
    staged->put_in_place();
}

std::vector<DirectoryEntry> ImageFileSystem::list(DirectoryRef directory,
                                                  std::vector<Subdirectory>* subdirectories) {
    std::vector<DirectoryEntry> entries;
    volume_->directories().for_each(directory, [&](const EntrySlot& slot) {
        if (!is_listed(slot.entry)) return true;
        DirectoryEntry entry{dos_name_of(slot.entry.short_name()), slot.entry.is_directory()};
        if (entry.is_directory) {
            // Called even when no subdirectories are wanted, so a listed directory entry without a
            // first cluster fails the whole listing as damaged.
            const DirectoryRef own = subdirectory(slot.entry);
            if (subdirectories) subdirectories->push_back({entry.name, own});
        }
        entries.push_back(std::move(entry));
        return true;
    });
    const auto by_name = [](const auto& a, const auto& b) { return a.name < b.name; };
    std::sort(entries.begin(), entries.end(), by_name);
    // Walk::open searches this vector by halves and depends on it being sorted by the same
    // comparison.
    if (subdirectories) std::sort(subdirectories->begin(), subdirectories->end(), by_name);
    return entries;
}

DirectoryRef ImageFileSystem::open_directory(DrivePath path) {
    const Located located = locate(path);
    // For the root, locate leaves the root itself in `parent`; its slot is empty, so the next test
    // would wrongly refuse it.
    if (located.is_root) return located.parent;
    if (!located.slot || !located.slot->entry.is_directory()) fail(DosError::path_not_found);
    return subdirectory(located.slot->entry);
}

std::vector<DirectoryEntry> ImageFileSystem::list(DrivePath directory) {
    return list(open_directory(directory), nullptr);
}

std::unique_ptr<DirectoryWalk> ImageFileSystem::walk(DrivePath directory) {
    return std::make_unique<Walk>(*this, open_directory(directory));
}

void ImageFileSystem::remove(DrivePath path) {
    const Located located = locate(path);
    if (located.is_root) fail(DosError::access_denied);
    if (!located.slot) fail(DosError::file_not_found);
    check_writable(located.slot->entry);
    // The same order as when a file is emptied: entry away, sync, then the chain. `located` holds
    // a copy of the entry, so its first cluster can still be read after the removal.
    volume_->begin_change();
    volume_->directories().remove(*located.slot);
    volume_->io().sync();
    volume_->table().free_chain(located.slot->entry.first_cluster(volume_->is_fat32()));
    volume_->end_change();
}

void ImageFileSystem::rename(DrivePath from, DrivePath to) {
    const Located source = locate(from);
    if (source.is_root) fail(DosError::access_denied);
    if (!source.slot) fail(DosError::file_not_found);
    if (source.slot->entry.is_directory()) fail(DosError::access_denied);
    // A new name that differs only in case finds the source itself as the target, and is refused
    // like another taken name.
    const Located target = locate(to);
    // Into another directory would take two entry writes, and a kill between
    // would leave two entries on one chain.
    if (target.is_root || target.slot || !(target.parent == source.parent))
        fail(DosError::access_denied);
    FatDirectories& directories = volume_->directories();
    // A copy with only the name changed, written back to the same position: chain, size, date and
    // attributes stay, and the cluster table is not touched.
    FatEntry renamed = source.slot->entry;
    renamed.set_short_name(target.name);
    // The long name goes first; then one write renames the file.
    directories.remove_long_name(*source.slot);
    // Puts the loss of the long name on disk before the new short name. A kill between the two
    // leaves the file under its old short name.
    volume_->io().sync();
    directories.write(source.slot->position, renamed);
    volume_->io().sync();
}

// Files are told apart by where their entry lies on the volume. Two missing names are never the
// same, however alike; the root has no entry and equals only itself.
bool ImageFileSystem::same_file(DrivePath first, DrivePath second) {
    const Located a = locate(first);
    const Located b = locate(second);
    if (a.is_root || b.is_root) return a.is_root && b.is_root;
    return a.slot && b.slot && a.slot->position == b.slot->position;
}

void ImageFileSystem::make_directory(DrivePath path) {
    const Located located = locate(path);
    if (located.is_root || located.slot) fail(DosError::access_denied);
    FatDirectories& directories = volume_->directories();
    FatTable& table = volume_->table();
    const FatGeometry& geometry = volume_->geometry();
    volume_->begin_change();
    std::uint32_t cluster = 0;
    try {
        // Room in the parent comes first, so a full directory fails before a cluster is allocated
        // for the new one.
        const std::uint64_t position = directories.free_position(located.parent);
        cluster = table.allocate(0);
        // A zero first byte ends a FAT directory, so the cluster must be cleared: what an earlier
        // file left in it would otherwise be read as entries after "..".
        const std::vector<std::uint8_t> zeros(geometry.cluster_bytes());
        volume_->write_cluster(cluster, 0, zeros);
        const std::time_t now = std::time(nullptr);
        // Pads the name with blanks, so "." is a dot and ten spaces. The new directory's own entry
        // is made with it too, from an empty name that is then overwritten.
        const auto dot_entry = [&](std::string_view dots, std::uint32_t first) {
            ShortName name;
            name.fill(' ');
            std::copy(dots.begin(), dots.end(), name.begin());
            FatEntry entry;
            entry.set_short_name(name);
            entry.set_attributes(fat_attribute::directory);
            entry.set_first_cluster(first);
            entry.set_written(now);
            return entry;
        };
        const std::uint64_t start = geometry.cluster_offset(cluster);
        directories.write(start, dot_entry(".", cluster));
        // ".." of a directory in the root holds 0, also on FAT32.
        const std::uint32_t parent =
            located.parent == directories.root() ? 0 : located.parent.first_cluster;
        directories.write(start + directory_entry_size, dot_entry("..", parent));
        // The cluster's allocation and its two entries must reach the disk before the parent's
        // entry points at them.
        table.flush();
        volume_->io().sync();
        // The entry comes last: until it is written, the directory is no one's.
        FatEntry entry = dot_entry("", cluster);
        entry.set_short_name(located.name);
        directories.write(position, entry);
        volume_->io().sync();
    } catch (const DosFailure&) {
        table.free_chain(cluster);
        volume_->end_change();
        throw;
    }
    volume_->end_change();
}

void ImageFileSystem::remove_directory(DrivePath path) {
    const Located located = locate(path);
    if (located.is_root) fail(DosError::access_denied);
    if (!located.slot || !located.slot->entry.is_directory()) fail(DosError::path_not_found);
    bool empty = true;
    // The scan stops at the first entry that is not "." or "..". A directory where it meets none
    // counts as empty, since `empty` starts out true.
    volume_->directories().for_each(subdirectory(located.slot->entry), [&](const EntrySlot& slot) {
        empty = slot.entry.is_dot();
        return empty;
    });
    if (!empty) fail(DosError::access_denied);
    volume_->begin_change();
    volume_->directories().remove(*located.slot);
    volume_->io().sync();
    volume_->table().free_chain(located.slot->entry.first_cluster(volume_->is_fat32()));
    volume_->end_change();
}

// Free bytes are the first two figures times the last: 512-byte sectors, 4 to a cluster and 1000
// free clusters make 2,048,000. Cluster counts fit an int, as FAT32 numbers clusters with 28 bits.
FreeSpace ImageFileSystem::free_space() {
    const FatGeometry& geometry = volume_->geometry();
    return FreeSpace{
        static_cast<int>(geometry.bytes_per_sector), static_cast<int>(geometry.sectors_per_cluster),
        static_cast<int>(geometry.cluster_count), static_cast<int>(volume_->free_count())};
}

}  // namespace tarno::machine
