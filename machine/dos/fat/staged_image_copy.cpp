#include "machine/dos/fat/staged_image_copy.h"

#include "machine/dos/dos_error.h"
#include "machine/dos/fat/image_file_system.h"

namespace tarno::machine {

StagedImageCopy::StagedImageCopy(ImageFileSystem& files, std::span<const std::string> target,
                                 DosFile& source, std::time_t written)
    : files_(files), target_(target.begin(), target.end()), written_(written) {
    const ImageFileSystem::Located located = files_.locate_for_replace(target_);
    FatVolume& volume = *files_.volume_;
    FatTable& table = volume.table();
    volume.begin_change();
    std::uint32_t last = 0;
    std::uint64_t size = 0;
    std::vector<std::uint8_t> buffer(volume.geometry().cluster_bytes());
    try {
        // Room in the directory first: growing it is harmless if what follows
        // fails, and a full one fails before any data is written.
        if (!located.slot) volume.directories().free_position(located.parent);
        source.seek(0);
        for (;;) {
            std::size_t filled = 0;
            while (filled < buffer.size()) {
                const std::size_t got = source.read(std::span(buffer).subspan(filled));
                if (got == 0) break;
                filled += got;
            }
            if (filled == 0) break;
            if (size + filled > 0xFFFFFFFF) throw DosFailure(DosError::disk_full);
            last = table.allocate(last);
            if (first_cluster_ == 0) first_cluster_ = last;
            volume.write_cluster(last, 0, std::span(buffer).first(filled));
            size += filled;
            if (filled < buffer.size()) break;
        }
        table.flush();
        volume.io().sync();
    } catch (const DosFailure&) {
        table.free_chain(first_cluster_);
        volume.end_change();
        throw;
    }
    volume.end_change();
    size_ = static_cast<std::uint32_t>(size);
}

StagedImageCopy::~StagedImageCopy() {
    FatVolume& volume = *files_.volume_;
    const std::uint32_t unheld = state_ == State::staged ? first_cluster_
                                 : old_entry_ ? old_entry_->first_cluster(volume.is_fat32())
                                              : 0;
    if (unheld == 0) return;
    try {
        volume.begin_change();
        volume.table().free_chain(unheld);
        volume.end_change();
    } catch (const DosFailure&) {
        // Clusters in use that no file holds: the next open frees them.
    }
}

void StagedImageCopy::put_in_place() {
    const ImageFileSystem::Located located = files_.locate_for_replace(target_);
    FatVolume& volume = *files_.volume_;
    FatEntry entry;
    if (located.slot) {
        entry = located.slot->entry;
        position_ = located.slot->position;
    } else {
        entry.set_short_name(located.name);
        entry.set_attributes(fat_attribute::archive);
        volume.begin_change();  // the directory may grow
        try {
            position_ = volume.directories().free_position(located.parent);
        } catch (const DosFailure&) {
            volume.end_change();
            throw;
        }
        volume.end_change();
    }
    entry.set_first_cluster(first_cluster_);
    entry.set_size(size_);
    entry.set_written(written_);
    entry.set_attributes(entry.attributes() | fat_attribute::archive);
    // The one write that switches the file from its old content to its new.
    volume.directories().write(position_, entry);
    volume.io().sync();
    old_entry_ = located.slot ? std::optional(located.slot->entry) : std::nullopt;
    state_ = State::in_place;
}

bool StagedImageCopy::take_back() {
    if (state_ != State::in_place) return state_ == State::staged;
    FatVolume& volume = *files_.volume_;
    try {
        if (old_entry_) {
            volume.directories().write(position_, *old_entry_);
        } else {
            volume.directories().remove(EntrySlot{{}, position_, {}});
        }
        volume.io().sync();
    } catch (const DosFailure&) {
        return false;
    }
    state_ = State::staged;
    return true;
}

}  // namespace tarno::machine
