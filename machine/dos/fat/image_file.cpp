/*
 * Reads and writes a file through its cluster chain, keeping its size and first cluster in memory
 * until a flush. A write lengthens the chain with reserve(), finds each cluster with cluster_at()
 * and notes that the entry is out of date; flush() then sends out the table, the entry and FSInfo
 * in that order. Shortening goes the other way, the entry first and the chain after it. The
 * chain's length and the place of the last access are remembered, and code that cuts the chain
 * must reset them.
 */
#include "machine/dos/fat/image_file.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "machine/dos/dos_error.h"

namespace tarno::machine {

namespace {

// The largest size a FAT directory entry can give.
constexpr std::uint64_t most_file_bytes = 0xFFFFFFFF;

}  // namespace

ImageFile::ImageFile(FatVolume& volume, const EntrySlot& slot, FileAccess access)
    : volume_(volume),
      entry_position_(slot.position),
      entry_first_cluster_(slot.entry.first_cluster(volume.is_fat32())),
      first_cluster_(entry_first_cluster_),
      size_(slot.entry.size()),
      written_(slot.entry.written()),
      writable_(access != FileAccess::read) {
    if (access == FileAccess::append) position_ = size_;
}

// Changes not yet flushed are written here, so the volume must still exist. A caller that needs to
// learn of a failure calls flush() first.
ImageFile::~ImageFile() {
    try {
        flush();
    } catch (const DosFailure&) {
        // A close cannot report; what reached the disk stays consistent.
    }
}

std::uint32_t ImageFile::cluster_at(std::uint64_t position) {
    const std::uint32_t bytes = volume_.geometry().cluster_bytes();
    const auto index = static_cast<std::uint32_t>(position / bytes);
    // Links lead only forward, so an earlier position starts again from the first cluster. With
    // clusters of 2048 bytes, position 5000 has index 2: one step from index 1, two from the
    // start.
    if (walk_cluster_ == 0 || index < walk_index_) {
        walk_index_ = 0;
        walk_cluster_ = first_cluster_;
    }
    if (walk_cluster_ == 0) throw DosFailure(DosError::damaged);
    // The index is below the cluster count, so a loop cannot keep this going.
    while (walk_index_ < index) {
        walk_cluster_ = volume_.table().next(walk_cluster_);
        if (walk_cluster_ == 0) throw DosFailure(DosError::damaged);
        ++walk_index_;
    }
    return walk_cluster_;
}

std::size_t ImageFile::read(std::span<std::uint8_t> buffer) {
    std::size_t done = 0;
    const std::uint32_t bytes = volume_.geometry().cluster_bytes();
    while (done < buffer.size() && position_ < size_) {
        const auto within = static_cast<std::uint32_t>(position_ % bytes);
        const std::uint64_t wanted =
            std::min<std::uint64_t>(buffer.size() - done, size_ - position_);
        // The clusters of the chain that lie one after another on the disk are
        // read in one call.
        const std::uint32_t first = cluster_at(position_);
        std::uint64_t count = bytes - within;
        // For a chain 10, 11, 12, 20 with clusters of 2048 bytes, a read of 8000 bytes from the
        // start takes 6144 in one call and the other 1856 from cluster 20. The walk moves along,
        // so the next cluster_at() goes on from the run's last cluster.
        while (count < wanted && volume_.table().next(walk_cluster_) == walk_cluster_ + 1) {
            ++walk_cluster_;
            ++walk_index_;
            count += bytes;
        }
        count = std::min(count, wanted);
        volume_.read_cluster(first, within, buffer.subspan(done, static_cast<std::size_t>(count)));
        done += static_cast<std::size_t>(count);
        position_ += count;
    }
    return done;
}

std::uint32_t ImageFile::chain_length() {
    if (length_known_) return known_length_;
    known_length_ = 0;
    known_last_ = 0;
    const std::uint32_t most = volume_.geometry().cluster_count;
    for (std::uint32_t cluster = first_cluster_; cluster != 0;
         cluster = volume_.table().next(cluster)) {
        // More steps than the volume has clusters can only mean a loop. length_known_ is set after
        // the walk, so one that threw is made anew.
        if (++known_length_ > most) throw DosFailure(DosError::damaged);
        known_last_ = cluster;
    }
    length_known_ = true;
    return known_length_;
}

void ImageFile::reserve(std::uint64_t bytes) {
    const std::uint32_t cluster_bytes = volume_.geometry().cluster_bytes();
    // Rounded up: 5000 bytes need (5000 + 2047) / 2048 = 3 clusters.
    const auto needed = static_cast<std::uint32_t>((bytes + cluster_bytes - 1) / cluster_bytes);
    const std::uint32_t had = chain_length();
    if (needed <= had) return;
    volume_.prepare_change();  // the free count is exact from then on
    // Tested before begin_change(), so a request that cannot fit adds no cluster and does not mark
    // FSInfo's count unknown.
    if (needed - had > volume_.free_count()) throw DosFailure(DosError::disk_full);
    volume_.begin_change();
    const std::uint32_t last_before = known_last_;
    try {
        for (std::uint32_t count = had; count < needed; ++count) {
            known_last_ = volume_.table().allocate(known_last_);
            if (first_cluster_ == 0) first_cluster_ = known_last_;
            ++known_length_;
        }
    } catch (const DosFailure&) {
        // Back to the chain as it was.
        const std::uint32_t added =
            last_before == 0 ? first_cluster_ : volume_.table().next(last_before);
        // `added` had to be read before this line cuts the link to it; otherwise nothing would
        // lead to the new clusters and they would stay in use.
        if (last_before != 0) volume_.table().set_link(last_before, FatTable::end_of_chain);
        volume_.table().free_chain(added);
        if (last_before == 0) first_cluster_ = 0;
        length_known_ = false;
        throw;
    }
}

void ImageFile::fill_zeros(std::uint64_t from, std::uint64_t to) {
    const std::uint32_t cluster_bytes = volume_.geometry().cluster_bytes();
    // One buffer of at most a cluster serves each pass: from 5000 to 9000 with clusters of 2048
    // bytes, the passes write 1144, 2048 and 808. The chain must already reach `to`.
    const std::vector<std::uint8_t> zeros(std::min<std::uint64_t>(cluster_bytes, to - from));
    for (std::uint64_t at = from; at < to;) {
        const auto within = static_cast<std::uint32_t>(at % cluster_bytes);
        const auto count =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(cluster_bytes - within, to - at));
        volume_.write_cluster(cluster_at(at), within, std::span(zeros).first(count));
        at += count;
    }
}

void ImageFile::write(std::span<const std::uint8_t> bytes) {
    if (!writable_) throw DosFailure(DosError::access_denied);
    if (bytes.empty()) return;
    if (position_ + bytes.size() > most_file_bytes) throw DosFailure(DosError::disk_full);
    reserve(position_ + bytes.size());
    // Set only once the clusters are there, so a write refused above does not mark the file as
    // changed.
    changed_ = true;
    // A write past the end leaves zeros between.
    if (position_ > size_) fill_zeros(size_, position_);
    const std::uint32_t cluster_bytes = volume_.geometry().cluster_bytes();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto within = static_cast<std::uint32_t>(position_ % cluster_bytes);
        const std::size_t count =
            std::min<std::size_t>(bytes.size() - done, cluster_bytes - within);
        volume_.write_cluster(cluster_at(position_), within, bytes.subspan(done, count));
        done += count;
        position_ += count;
    }
    size_ = std::max(size_, position_);
}

void ImageFile::truncate(std::uint64_t length) {
    if (!writable_) throw DosFailure(DosError::access_denied);
    if (length > most_file_bytes) throw DosFailure(DosError::disk_full);
    if (length >= size_) {
        reserve(length);
        fill_zeros(size_, length);
        changed_ = changed_ || length > size_;
        size_ = length;
        return;
    }
    const std::uint32_t cluster_bytes = volume_.geometry().cluster_bytes();
    const auto keep = static_cast<std::uint32_t>((length + cluster_bytes - 1) / cluster_bytes);
    // Cutting to 3000 bytes keeps 2 clusters of 2048, and the cut comes after the one that holds
    // byte 2048. Length 0 keeps none, and the chain is freed from its first cluster.
    const std::uint32_t cut_after =
        keep == 0 ? 0 : cluster_at((std::uint64_t{keep} - 1) * cluster_bytes);
    const std::uint32_t freed = keep == 0 ? first_cluster_ : volume_.table().next(cut_after);
    // The entry gives the shorter size before the chain is cut.
    size_ = length;
    if (keep == 0) first_cluster_ = 0;
    changed_ = true;
    flush();
    // Has to follow flush(), whose end_change() writes a count to FSInfo again; the clusters freed
    // below need it marked unknown anew.
    volume_.begin_change();
    if (cut_after != 0 && freed != 0) volume_.table().set_link(cut_after, FatTable::end_of_chain);
    volume_.table().free_chain(freed);
    volume_.end_change();
    // The known length is too long now and the walk may stand on a freed cluster, so both are
    // found afresh. position_ stays, and a later write beyond the new end fills the gap with
    // zeros.
    length_known_ = false;
    walk_cluster_ = 0;
}

void ImageFile::write_entry() {
    FatDirectories& directories = volume_.directories();
    FatEntry entry;
    volume_.io().read(entry_position_, entry.bytes);
    // A file deleted or replaced meanwhile is not brought back.
    if (entry.is_deleted() || entry.first_cluster(volume_.is_fat32()) != entry_first_cluster_)
        throw DosFailure(DosError::access_denied);
    entry.set_first_cluster(first_cluster_);
    entry.set_size(static_cast<std::uint32_t>(size_));
    written_ = std::time(nullptr);
    entry.set_written(written_);
    entry.set_attributes(entry.attributes() | fat_attribute::archive);
    directories.write(entry_position_, entry);
    // Lets the next flush recognise its own entry: a file that went from first cluster 0 to 17
    // would otherwise be refused as replaced.
    entry_first_cluster_ = first_cluster_;
}

void ImageFile::flush() {
    if (!changed_) return;
    // The clusters and their chain reach the disk before the entry that
    // gives them to the file.
    volume_.table().flush();
    volume_.io().sync();
    write_entry();
    // Not reached when the entry could not be written, so a later flush tries again.
    changed_ = false;
    volume_.end_change();
}

}  // namespace tarno::machine
