#include "machine/dos/fat/staged_image_copy.h"

#include <algorithm>

#include "machine/dos/dos_error.h"
#include "machine/dos/fat/cluster_chain_writer.h"
#include "machine/dos/fat/image_file_system.h"

namespace tarno::machine {

namespace {

// How much of the source a staged copy takes in at a time.
constexpr std::size_t run_bytes = 256 * 1024;

}  // namespace

StagedImageCopy::StagedImageCopy(ImageFileSystem& files, std::span<const std::string> target,
                                 DosFile& source, std::time_t written,
                                 std::optional<std::span<const std::string>> keep_as,
                                 const std::function<void(std::uint32_t)>& on_chain)
    : files_(files), target_(target.begin(), target.end()), written_(written) {
    const ImageFileSystem::Located located = files_.locate_for_replace(target_);
    if (keep_as) {
        keep_.emplace(keep_as->begin(), keep_as->end());
        files_.locate_for_replace(*keep_);
    }
    FatVolume& volume = *files_.volume_;
    volume.begin_change();
    ClusterChainWriter chain(volume, 0, 0);
    std::uint64_t size = 0;
    const std::size_t cluster_bytes = volume.geometry().cluster_bytes();
    // Read and written a run of clusters at a time: the clusters allocated one
    // after another mostly lie so on the disk, and go out in one call.
    std::vector<std::uint8_t> buffer(std::max<std::size_t>(1, run_bytes / cluster_bytes) *
                                     cluster_bytes);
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
            chain.append(std::span(buffer).first(filled), on_chain);
            size += filled;
            if (filled < buffer.size()) break;
        }
        volume.table().flush();
        volume.io().sync();
    } catch (const DosFailure&) {
        chain.take_back();
        volume.end_change();
        throw;
    }
    volume.end_change();
    first_cluster_ = chain.first();
    size_ = static_cast<std::uint32_t>(size);
}

StagedImageCopy::StagedImageCopy(ImageFileSystem& files, std::span<const std::string> removed)
    : files_(files), keep_(std::in_place, removed.begin(), removed.end()), written_(0) {
    files_.locate_for_replace(*keep_);
}

StagedImageCopy::~StagedImageCopy() {
    FatVolume& volume = *files_.volume_;
    const auto first_of = [&](const FatEntry& entry) {
        return entry.first_cluster(volume.is_fat32());
    };
    if (state_ == State::unsure) return;
    std::uint32_t unheld = first_cluster_;
    if (state_ == State::in_place) {
        if (keep_) {
            unheld = old_kept_ ? first_of(old_kept_->entry) : 0;
        } else {
            unheld = old_entry_ ? first_of(*old_entry_) : 0;
        }
    }
    if (unheld == 0) return;
    try {
        volume.begin_change();
        volume.table().free_chain(unheld);
        volume.end_change();
    } catch (const DosFailure&) {
        // Left in use, held by no file: lost space, never lost data.
    }
}

FatEntry StagedImageCopy::placed_entry(const std::optional<FatEntry>& old, const ShortName& name,
                                       std::uint32_t first_cluster, std::uint32_t size,
                                       std::time_t written) {
    FatEntry entry;
    if (old) {
        entry = *old;
    } else {
        entry.set_short_name(name);
    }
    entry.set_first_cluster(first_cluster);
    entry.set_size(size);
    entry.set_written(written);
    entry.set_attributes(entry.attributes() | fat_attribute::archive);
    return entry;
}

std::uint64_t StagedImageCopy::free_position(DirectoryRef directory) {
    FatVolume& volume = *files_.volume_;
    volume.begin_change();
    std::uint64_t position = 0;
    try {
        position = volume.directories().free_position(directory);
    } catch (const DosFailure&) {
        volume.end_change();
        throw;
    }
    volume.end_change();
    return position;
}

void StagedImageCopy::put_in_place() {
    std::optional<ImageFileSystem::Located> located;
    if (!target_.empty()) located = files_.locate_for_replace(target_);
    std::optional<ImageFileSystem::Located> kept;
    if (keep_) {
        kept = files_.locate_for_replace(*keep_);
        if (kept->slot && located && located->slot &&
            kept->slot->position == located->slot->position)
            throw DosFailure(DosError::access_denied);
    }
    old_entry_ = located && located->slot ? std::optional(located->slot->entry) : std::nullopt;
    old_kept_ = kept ? kept->slot : std::nullopt;
    // What may fail comes first: room for the entries.
    FatEntry entry;
    if (located) {
        position_ = old_entry_ ? located->slot->position : free_position(located->parent);
        entry = placed_entry(old_entry_, located->name, first_cluster_, size_, written_);
    }
    kept_position_.reset();
    if (kept && old_entry_)
        kept_position_ = kept->slot ? kept->slot->position : free_position(kept->parent);
    FatVolume& volume = *files_.volume_;
    FatDirectories& directories = volume.directories();
    // From the first write on, a failure leaves it unsure which entry holds
    // which chain: then nothing is freed here.
    state_ = State::unsure;
    if (located) {
        // The one write that switches the file from its old content to its new.
        directories.write(position_, entry);
        volume.io().sync();
    }
    if (kept) {
        // Then the old file moves to the kept entry; with no old file, what
        // was kept goes.
        try {
            if (kept_position_) {
                FatEntry moved = *old_entry_;
                moved.set_short_name(kept->name);
                directories.write(*kept_position_, moved);
            } else if (old_kept_) {
                directories.remove(*old_kept_);
            }
            volume.io().sync();
        } catch (const DosFailure&) {
            restore_target();  // both as they were
            state_ = State::staged;
            throw;
        }
    }
    state_ = State::in_place;
}

void StagedImageCopy::restore_target() {
    if (target_.empty()) return;
    FatDirectories& directories = files_.volume_->directories();
    if (old_entry_) {
        directories.write(position_, *old_entry_);
    } else {
        directories.remove(EntrySlot{{}, position_, {}});
    }
    files_.volume_->io().sync();
}

bool StagedImageCopy::take_back() {
    if (state_ != State::in_place) return state_ == State::staged;
    FatDirectories& directories = files_.volume_->directories();
    state_ = State::unsure;
    try {
        // The kept entry first, so that the target's old chain is free of it
        // before the target takes it again.
        if (old_kept_) {
            directories.write(old_kept_->position, old_kept_->entry);
            files_.volume_->io().sync();
        } else if (kept_position_) {
            directories.remove(EntrySlot{{}, *kept_position_, {}});
            files_.volume_->io().sync();
        }
        restore_target();
    } catch (const DosFailure&) {
        return false;
    }
    state_ = State::staged;
    return true;
}

}  // namespace tarno::machine
