/*
 * Grows a chain one cluster at a time and remembers where it ended at construction, so one
 * take_back undoes all extend and append calls since. Data is written only once its clusters are
 * linked in memory.
 */
#include "machine/dos/fat/cluster_chain_writer.h"

namespace tarno::machine {

void ClusterChainWriter::add_cluster() {
    last_ = volume_.table().allocate(last_);
    if (first_ == 0) first_ = last_;
}

void ClusterChainWriter::extend(std::uint32_t count) {
    for (; count > 0; --count) add_cluster();
}

void ClusterChainWriter::append(std::span<const std::uint8_t> bytes,
                                const std::function<void(std::uint32_t)>& on_first) {
    if (bytes.empty()) return;
    const std::size_t cluster_bytes = volume_.geometry().cluster_bytes();
    // The run of clusters, one after another on the disk, not yet written.
    std::uint32_t run_first = 0;
    std::size_t run_start = 0;
    for (std::size_t piece = 0; piece < bytes.size(); piece += cluster_bytes) {
        const std::uint32_t previous = last_;
        const bool begins = first_ == 0;
        add_cluster();
        // A chain begun now has only this cluster's link, in memory.
        if (begins && on_first) on_first(first_);
        // A gap ends the run: for clusters 5, 6, 9, the third piece writes the first two at 5,
        // then starts a run at 9.
        if (run_first != 0 && last_ != previous + 1) {
            volume_.write_cluster(run_first, 0, bytes.subspan(run_start, piece - run_start));
            run_first = 0;
        }
        if (run_first == 0) {
            run_first = last_;
            run_start = piece;
        }
    }
    // The last run is still pending here; its final piece may be shorter than a cluster.
    volume_.write_cluster(run_first, 0, bytes.subspan(run_start));
}

void ClusterChainWriter::take_back() {
    FatTable& table = volume_.table();
    // Read before set_link overwrites this link, the only way to the added clusters.
    const std::uint32_t added = last_before_ == 0 ? first_ : table.next(last_before_);
    if (last_before_ != 0) table.set_link(last_before_, FatTable::end_of_chain);
    table.free_chain(added);
    if (last_before_ == 0) first_ = 0;
    last_ = last_before_;
}

}  // namespace tarno::machine
