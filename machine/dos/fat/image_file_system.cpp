#include "machine/dos/fat/image_file_system.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "machine/dos/dos_error.h"
#include "machine/dos/fat/image_error.h"
#include "machine/dos/fat/image_file.h"
#include "machine/dos/fat/image_lock.h"
#include "machine/dos/fat/volume_location.h"

namespace tarno::machine {

namespace {

[[noreturn]] void fail(DosError error) {
    throw DosFailure(error);
}

std::unique_ptr<FatVolume> open_volume(const std::filesystem::path& image, const std::string& name,
                                       std::optional<int> partition) {
    FileDescriptor descriptor(::open(image.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
    if (!descriptor.is_open())
        throw ImageError(ImageError::Kind::host,
                         name + ": cannot be opened (" + std::strerror(errno) + ")");
    lock_image(descriptor.get(), name);
    const VolumeLocation location = locate_volume(descriptor.get(), name, partition);
    return std::make_unique<FatVolume>(VolumeIo(std::move(descriptor), location), name);
}

bool is_listed(const FatEntry& entry) {
    return !entry.is_dot() && !entry.is_volume_label() &&
           !(entry.attributes() & (fat_attribute::hidden | fat_attribute::system));
}

void check_writable(const FatEntry& entry) {
    if (entry.is_directory()) fail(DosError::access_denied);
    if (entry.attributes() & fat_attribute::read_only) fail(DosError::permission_denied);
}

}  // namespace

ImageFileSystem::ImageFileSystem(const std::filesystem::path& image, const std::string& name,
                                 std::optional<int> partition)
    : volume_(open_volume(image, name, partition)) {}

DirectoryRef ImageFileSystem::subdirectory(const FatEntry& entry) const {
    const std::uint32_t first = entry.first_cluster(volume_->is_fat32());
    if (!entry.is_directory()) fail(DosError::path_not_found);
    if (first == 0) fail(DosError::io_error);  // no directory of its own: damage
    return DirectoryRef{first};
}

ImageFileSystem::Located ImageFileSystem::locate(ImagePath path) {
    Located located{volume_->directories().root(), {}, std::nullopt, path.empty()};
    for (std::size_t i = 0; i < path.size(); ++i) {
        const std::optional<ShortName> name = short_name_of(path[i]);
        if (!name) fail(DosError::bad_file_name);
        if (i > 0) {
            if (!located.slot) fail(DosError::path_not_found);
            located.parent = subdirectory(located.slot->entry);
        }
        located.name = *name;
        located.slot = volume_->directories().find(located.parent, *name);
    }
    return located;
}

EntryKind ImageFileSystem::kind(ImagePath path) {
    const Located located = locate(path);
    if (located.is_root) return EntryKind::directory;
    if (!located.slot) return EntryKind::missing;
    return located.slot->entry.is_directory() ? EntryKind::directory : EntryKind::file;
}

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

std::unique_ptr<DosFile> ImageFileSystem::open(ImagePath path, FileAccess access) {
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
    if (access == FileAccess::write && slot.entry.first_cluster(volume_->is_fat32()) != 0) {
        // Emptied: the entry lets go of the chain before the chain is freed.
        volume_->begin_change();
        const std::uint32_t old_chain = slot.entry.first_cluster(volume_->is_fat32());
        slot.entry.set_first_cluster(0);
        slot.entry.set_size(0);
        slot.entry.set_written(std::time(nullptr));
        volume_->directories().write(slot.position, slot.entry);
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

void ImageFileSystem::replace(ImagePath target, DosFile& source,
                              std::optional<std::time_t> written) {
    const Located located = locate(target);
    if (located.is_root) fail(DosError::access_denied);
    if (located.slot) check_writable(located.slot->entry);
    FatTable& table = volume_->table();
    const std::uint32_t cluster_bytes = volume_->geometry().cluster_bytes();
    volume_->begin_change();
    // Room in the directory first: growing it is harmless if what follows fails.
    const std::uint64_t position = located.slot
                                       ? located.slot->position
                                       : volume_->directories().free_position(located.parent);
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::uint64_t size = 0;
    std::vector<std::uint8_t> buffer(cluster_bytes);
    try {
        source.seek(0);
        for (;;) {
            std::size_t filled = 0;
            while (filled < buffer.size()) {
                const std::size_t got = source.read(std::span(buffer).subspan(filled));
                if (got == 0) break;
                filled += got;
            }
            if (filled == 0) break;
            if (size + filled > 0xFFFFFFFF) fail(DosError::disk_full);
            last = table.allocate(last);
            if (first == 0) first = last;
            volume_->write_cluster(last, 0, std::span(buffer).first(filled));
            size += filled;
            if (filled < buffer.size()) break;
        }
        table.flush();
        volume_->io().sync();
    } catch (const DosFailure&) {
        table.free_chain(first);
        volume_->end_change();
        throw;
    }
    // The one write that switches the file from its old content to its new.
    FatEntry entry = located.slot ? located.slot->entry : FatEntry{};
    if (!located.slot) {
        entry.set_short_name(located.name);
        entry.set_attributes(fat_attribute::archive);
    }
    const std::uint32_t old_chain = entry.first_cluster(volume_->is_fat32());
    entry.set_first_cluster(first);
    entry.set_size(static_cast<std::uint32_t>(size));
    entry.set_written(written.value_or(std::time(nullptr)));
    entry.set_attributes(entry.attributes() | fat_attribute::archive);
    volume_->directories().write(position, entry);
    volume_->io().sync();
    if (located.slot) table.free_chain(old_chain);
    volume_->end_change();
}

std::vector<ImageEntry> ImageFileSystem::list(DirectoryRef directory) {
    std::vector<ImageEntry> entries;
    volume_->directories().for_each(directory, [&](const EntrySlot& slot) {
        if (!is_listed(slot.entry)) return true;
        ImageEntry entry{dos_name_of(slot.entry.short_name()), slot.entry.is_directory(), {}};
        if (entry.is_directory) entry.directory = subdirectory(slot.entry);
        entries.push_back(std::move(entry));
        return true;
    });
    std::sort(entries.begin(), entries.end(),
              [](const ImageEntry& a, const ImageEntry& b) { return a.name < b.name; });
    return entries;
}

DirectoryRef ImageFileSystem::open_directory(ImagePath path) {
    const Located located = locate(path);
    if (located.is_root) return located.parent;
    if (!located.slot || !located.slot->entry.is_directory()) fail(DosError::path_not_found);
    return subdirectory(located.slot->entry);
}

std::vector<ImageEntry> ImageFileSystem::list(ImagePath directory) {
    return list(open_directory(directory));
}

void ImageFileSystem::remove(ImagePath path) {
    const Located located = locate(path);
    if (located.is_root) fail(DosError::access_denied);
    if (!located.slot) fail(DosError::file_not_found);
    check_writable(located.slot->entry);
    volume_->begin_change();
    volume_->directories().remove(*located.slot);
    volume_->io().sync();
    volume_->table().free_chain(located.slot->entry.first_cluster(volume_->is_fat32()));
    volume_->end_change();
}

void ImageFileSystem::rename(ImagePath from, ImagePath to) {
    const Located source = locate(from);
    if (source.is_root) fail(DosError::access_denied);
    if (!source.slot) fail(DosError::file_not_found);
    if (source.slot->entry.is_directory()) fail(DosError::access_denied);
    const Located target = locate(to);
    if (target.is_root || target.slot) fail(DosError::access_denied);
    FatDirectories& directories = volume_->directories();
    FatEntry renamed = source.slot->entry;
    renamed.set_short_name(target.name);
    if (target.parent == source.parent) {
        // The long name goes first; then one write renames the file.
        directories.remove_long_name(*source.slot);
        volume_->io().sync();
        directories.write(source.slot->position, renamed);
        volume_->io().sync();
        return;
    }
    // Into another directory: the new entry, then the old one goes.
    volume_->begin_change();
    const std::uint64_t position = directories.free_position(target.parent);
    directories.write(position, renamed);
    volume_->io().sync();
    directories.remove(*source.slot);
    volume_->end_change();
}

FreeSpace ImageFileSystem::free_space() const {
    const FatGeometry& geometry = volume_->geometry();
    return FreeSpace{
        static_cast<int>(geometry.bytes_per_sector), static_cast<int>(geometry.sectors_per_cluster),
        static_cast<int>(geometry.cluster_count), static_cast<int>(volume_->table().free_count())};
}

}  // namespace tarno::machine
