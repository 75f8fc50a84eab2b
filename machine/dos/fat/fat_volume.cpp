/*
 * Opens a FAT file system from its boot sector and puts off the full check until something is
 * about to be written. The constructor hooks check() and then repair() to the first change: the
 * check marks each cluster that files and directories hold, and the repair uses those marks to
 * tell lost chains from held ones. The free count comes from a valid FSInfo at first, and from the
 * table once that is settled. Changes of the table go between begin_change() and end_change(),
 * which keep FSInfo's count unknown on the disk meanwhile.
 */
#include "machine/dos/fat/fat_volume.h"

#include <array>
#include <queue>
#include <vector>

#include "machine/dos/dos_error.h"
#include "machine/dos/fat/image_error.h"
#include "machine/dos/fat/little_endian.h"
#include "machine/dos/fat/volume_location.h"

namespace tarno::machine {

namespace {

// FSInfo's fields, by their offsets; the names are the FAT description's.
constexpr std::size_t fsinfo_lead_signature_at = 0;      // FSI_LeadSig
constexpr std::size_t fsinfo_struct_signature_at = 484;  // FSI_StrucSig
constexpr std::size_t fsinfo_free_count = 488;           // FSI_Free_Count
constexpr std::size_t fsinfo_next_free = 492;            // FSI_Nxt_Free
constexpr std::size_t fsinfo_trail_signature_at = 508;   // FSI_TrailSig
constexpr std::uint32_t fsinfo_lead_signature = 0x41615252;
constexpr std::uint32_t fsinfo_struct_signature = 0x61417272;
constexpr std::uint32_t fsinfo_trail_signature = 0xAA550000;
constexpr std::uint32_t fsinfo_unknown = 0xFFFFFFFF;

FatGeometry geometry_of(VolumeIo& io, const std::string& name) {
    std::array<std::uint8_t, 512> boot{};
    if (io.length() < boot.size())
        throw ImageError(ImageError::Kind::damaged, name + ": the image is truncated");
    io.read(0, boot);
    if (!looks_like_boot_sector(boot.data()))
        throw ImageError(ImageError::Kind::unusable, name + ": holds no FAT file system");
    return read_geometry(boot.data(), io.length(), name);
}

}  // namespace

// The geometry is read through io_, and the table is built over both, so the class has to go on
// declaring io_ and geometry_ ahead of table_ and directories_.
FatVolume::FatVolume(VolumeIo io, const std::string& name)
    : io_(std::move(io)),
      geometry_(geometry_of(io_, name)),
      table_(io_, geometry_),
      directories_(io_, geometry_, table_) {
    try {
        check_fat_copies(name);
        has_fsinfo_ = is_fat32() && read_fsinfo(fsinfo_free_count_);
    } catch (const DosFailure&) {
        throw ImageError(ImageError::Kind::damaged, name + ": cannot be read to its end");
    }
    fsinfo_unknown_ = has_fsinfo_ && fsinfo_free_count_ == fsinfo_unknown;
    // The lambda keeps `this`, which holds because a FatVolume can be neither copied nor moved. A
    // throw from check() keeps repair() from writing to a damaged volume.
    io_.before_first_change([this] {
        check();
        repair();
    });
}

// Takes the cheapest count at hand: the table's, then a valid FSInfo's, and only then a pass over
// the whole table. That pass is given no held clusters, so it reports none as lost.
std::uint32_t FatVolume::free_count() {
    if (free_counted_) return table_.free_count();
    if (fsinfo_count_valid()) return fsinfo_free_count_;
    count_clusters({});
    return table_.free_count();
}

bool FatVolume::fsinfo_count_valid() const {
    // What the format marks valid: known, and no more than there are clusters.
    return has_fsinfo_ && !fsinfo_unknown_ && fsinfo_free_count_ <= geometry_.cluster_count;
}

void FatVolume::count_clusters(const ClusterBits& held) {
    std::uint32_t free_count = 0;
    std::uint32_t first_free = 0;
    repairs_.lost_clusters = 0;
    table_.for_each_link([&](std::uint32_t cluster, std::uint32_t link) {
        if (link == FatTable::free_cluster) {
            ++free_count;
            if (first_free == 0) first_free = cluster;
        } else if (!held.empty() && !held.test(cluster) && link != FatTable::bad_cluster) {
            ++repairs_.lost_clusters;
        }
    });
    // Clusters are numbered from 2, so 0 means that none was free; the hint then falls back to the
    // first cluster.
    table_.set_free(free_count, first_free == 0 ? 2 : first_free);
    free_counted_ = true;
}

bool FatVolume::holds_run(std::uint32_t cluster, std::uint32_t offset, std::size_t size) const {
    if (!table_.is_cluster(cluster)) return false;
    // `end` is one past the last byte. With clusters of 2048 bytes, 4000 bytes from offset 1000 of
    // cluster 5 give end 5000 and 4999 / 2048 = 2, so cluster 7 must exist. The sum is compared in
    // 64 bits before it is narrowed, or a large one could wrap round to a valid number.
    const std::uint64_t end = std::uint64_t{offset} + size;
    if (end <= geometry_.cluster_bytes()) return true;
    const std::uint64_t last = cluster + (end - 1) / geometry_.cluster_bytes();
    return last <= 0xFFFFFFFF && table_.is_cluster(static_cast<std::uint32_t>(last));
}

void FatVolume::read_cluster(std::uint32_t cluster, std::uint32_t offset,
                             std::span<std::uint8_t> bytes) {
    if (!holds_run(cluster, offset, bytes.size())) throw DosFailure(DosError::damaged);
    io_.read(geometry_.cluster_offset(cluster) + offset, bytes);
}

void FatVolume::write_cluster(std::uint32_t cluster, std::uint32_t offset,
                              std::span<const std::uint8_t> bytes) {
    if (!holds_run(cluster, offset, bytes.size())) throw DosFailure(DosError::damaged);
    io_.write(geometry_.cluster_offset(cluster) + offset, bytes);
}

bool FatVolume::read_fsinfo(std::uint32_t& free_count) {
    if (geometry_.fsinfo_sector == 0) return false;
    std::vector<std::uint8_t> sector(geometry_.bytes_per_sector);
    io_.read(std::uint64_t{geometry_.fsinfo_sector} * geometry_.bytes_per_sector, sector);
    // All three signatures must match before either field is believed; otherwise the caller's
    // count stays as it was and the volume runs without FSInfo.
    if (load32(sector.data() + fsinfo_lead_signature_at) != fsinfo_lead_signature ||
        load32(sector.data() + fsinfo_struct_signature_at) != fsinfo_struct_signature ||
        load32(sector.data() + fsinfo_trail_signature_at) != fsinfo_trail_signature)
        return false;
    free_count = load32(sector.data() + fsinfo_free_count);
    fsinfo_next_free_ = load32(sector.data() + fsinfo_next_free);
    return true;
}

void FatVolume::write_fsinfo(std::uint32_t free_count, std::uint32_t next_free) {
    // The two fields lie side by side: one write.
    std::array<std::uint8_t, 8> fields{};
    store32(fields.data(), free_count);
    // 492 - 488 puts this field at byte 4 of the eight. The signatures around the two fields are
    // not rewritten.
    store32(fields.data() + (fsinfo_next_free - fsinfo_free_count), next_free);
    io_.write(
        std::uint64_t{geometry_.fsinfo_sector} * geometry_.bytes_per_sector + fsinfo_free_count,
        fields);
}

void FatVolume::begin_change() {
    // repair() may write a true count and clear fsinfo_unknown_, which would undo the mark set
    // below if it ran later.
    io_.prepare_change();  // the repairs come first
    // With the mark already on the disk, repeated calls before end_change() cost no write.
    if (!has_fsinfo_ || fsinfo_unknown_) return;
    write_fsinfo(fsinfo_unknown, fsinfo_unknown);
    // The mark must have reached the disk before the caller changes the table.
    io_.sync();
    fsinfo_free_count_ = fsinfo_unknown;
    fsinfo_unknown_ = true;
}

void FatVolume::end_change() {
    table_.flush();
    if (has_fsinfo_ && io_.writable()) {
        write_fsinfo(table_.free_count(), table_.next_free_hint());
        fsinfo_free_count_ = table_.free_count();
        fsinfo_unknown_ = false;
    }
    io_.sync();
}

void FatVolume::check_fat_copies(const std::string& name) {
    // Each copy starts with the media byte and an entry of all ones: a boot
    // sector that puts a copy elsewhere (a wrong count of FATs or of their
    // sectors) would have it over the root directory or the clusters.
    for (std::uint32_t copy = 0; copy < geometry_.fat_count; ++copy) {
        // Two bytes are enough for all three widths: with media byte F8, each kind of table starts
        // F8 FF.
        std::array<std::uint8_t, 2> first{};
        io_.read(geometry_.fat_copy_offset(copy), first);
        if (first[0] != geometry_.media || first[1] != 0xFF)
            throw ImageError(ImageError::Kind::damaged,
                             name + ": FAT " + std::to_string(copy + 1) +
                                 " is not where the boot sector puts it (fsck.fat can repair it)");
    }
}

void FatVolume::check() {
    if (checked_) return;
    const auto damaged = [] { return DosFailure(DosError::damaged); };
    // Every cluster that a file or directory holds, each held once.
    ClusterBits held(std::size_t{geometry_.cluster_count} + 2);
    std::uint32_t held_count = 0;
    // Marks a chain's clusters as held and counts them. A cluster already marked means that the
    // chain loops or crosses another, so the walk ends even on a damaged table. First cluster 0,
    // an empty file, marks nothing.
    const auto hold_chain = [&](std::uint32_t first) {
        for (std::uint32_t cluster = first; cluster != 0;) {
            if (!table_.is_cluster(cluster) || held.test(cluster)) throw damaged();
            held.set(cluster);
            ++held_count;
            const std::uint32_t link = table_.link(cluster);
            if (link == FatTable::end_of_chain) break;
            if (!table_.is_cluster(link)) throw damaged();
            cluster = link;
        }
    };
    // The directories in the order of their clusters, which is mostly the
    // disk's: each is read through the read-ahead window.
    const auto later = [](DirectoryRef a, DirectoryRef b) {
        return a.first_cluster > b.first_cluster;
    };
    std::priority_queue<DirectoryRef, std::vector<DirectoryRef>, decltype(later)> pending(later);
    pending.push(directories_.root());
    // FAT32's root directory is itself a chain. Holding it first makes an entry that points back
    // to the root count as a crossing, and so as damage.
    if (is_fat32()) hold_chain(geometry_.root_cluster);
    while (!pending.empty()) {
        const DirectoryRef directory = pending.top();
        pending.pop();
        directories_.for_each(
            directory,
            [&](const EntrySlot& slot) {
                const FatEntry& entry = slot.entry;
                if (entry.is_dot() || entry.is_volume_label()) return true;
                const std::uint32_t first = entry.first_cluster(is_fat32());
                if (entry.is_directory()) {
                    if (first == 0) throw damaged();
                    pending.push(DirectoryRef{first});
                }
                hold_chain(first);
                return true;
            },
            true);
    }
    held_ = std::move(held);
    // Of 1000 clusters, 890 free by FSInfo and 110 held match; with 109 held, one is unaccounted
    // for and the table is counted. The validity test comes first, as it keeps the subtraction
    // from wrapping below zero.
    if (fsinfo_count_valid() && geometry_.cluster_count - fsinfo_free_count_ == held_count) {
        // FSInfo's count leaves exactly what the files hold: nothing is lost
        // or bad, and a large table need not be read whole.
        table_.set_free(fsinfo_free_count_,
                        table_.is_cluster(fsinfo_next_free_) ? fsinfo_next_free_ : 2);
        free_counted_ = true;
        repairs_.lost_clusters = 0;
    } else {
        count_clusters(held_);
        table_read_whole_ = true;
    }
    // Set last, so that a check that threw is made again at the next call.
    checked_ = true;
}

// Only keeps the list, replacing an earlier one; repair() does the freeing, so the list has to be
// given before the first change.
void FatVolume::free_left_over_chains(std::span<const std::uint32_t> first_clusters) {
    left_over_chains_.assign(first_clusters.begin(), first_clusters.end());
}

void FatVolume::repair() {
    // Chains of ours to free are looked for in the whole table, whatever
    // FSInfo says (another system may have left it behind the table).
    if (!left_over_chains_.empty() && !table_read_whole_) {
        count_clusters(held_);
        table_read_whole_ = true;
    }
    if (table_.make_copies_equal()) {
        repairs_.fat_copies_made_equal = true;
        io_.sync();
    }
    // Only a lost chain from its first cluster on: one that a file or
    // directory holds a part of is no left-over.
    for (const std::uint32_t first : left_over_chains_) {
        if (repairs_.lost_clusters == 0) break;
        std::uint32_t cluster = first;
        while (table_.is_cluster(cluster) && !held_.test(cluster)) {
            // The link is read before the cluster is freed, as nothing else leads on to the next
            // one. A lost chain that loops ends too: it comes back to a cluster already freed and
            // stops there.
            const std::uint32_t link = table_.link(cluster);
            if (link == FatTable::free_cluster || link == FatTable::bad_cluster) break;
            table_.set_link(cluster, FatTable::free_cluster);
            ++repairs_.lost_clusters_freed;
            if (link == FatTable::end_of_chain) break;
            cluster = link;
        }
    }
    left_over_chains_.clear();
    held_ = {};
    if (repairs_.lost_clusters_freed > 0) table_.flush();
    // The unknown mark, 0xFFFFFFFF, differs from a counted value, so an FSInfo without a count is
    // filled in here as well.
    if (has_fsinfo_ && fsinfo_free_count_ != table_.free_count()) {
        write_fsinfo(table_.free_count(), table_.next_free_hint());
        repairs_.fsinfo_corrected = true;
        fsinfo_free_count_ = table_.free_count();
        fsinfo_unknown_ = false;
    }
    io_.sync();
}

}  // namespace tarno::machine
