/*
 * Squeezes disk sizes into cluster counts of at most 65,535, first by enlarging the cluster and
 * then, at 64 sectors, by scaling both counts down together.
 */
#include "machine/dos/free_space.h"

#include <algorithm>

namespace tarno::machine {

namespace {
constexpr std::uint64_t bytes_per_sector = 512;
constexpr std::uint64_t largest_cluster_sectors = 64;
constexpr std::uint64_t most_clusters = 65535;
}  // namespace

FreeSpace dos_free_space(std::uint64_t total_bytes, std::uint64_t available_bytes) {
    // Keeps the free count from exceeding the total.
    available_bytes = std::min(available_bytes, total_bytes);
    std::uint64_t sectors = 1;
    // For 104,857,600 bytes the counts are 204,800, 102,400 and 51,200, so it stops at 4 sectors.
    while (total_bytes / (bytes_per_sector * sectors) > most_clusters &&
           sectors < largest_cluster_sectors)
        sectors *= 2;
    const std::uint64_t cluster = bytes_per_sector * sectors;
    std::uint64_t total_clusters = total_bytes / cluster;
    std::uint64_t free_clusters = available_bytes / cluster;
    if (total_clusters > most_clusters) {
        // Multiplying first keeps the fraction that integer division would lose: 163,840 free of
        // 327,680 becomes 32,767. The total is overwritten only afterwards, because it is the
        // divisor here.
        free_clusters = free_clusters * most_clusters / total_clusters;
        total_clusters = most_clusters;
    }
    return FreeSpace{static_cast<int>(bytes_per_sector), static_cast<int>(sectors),
                     static_cast<int>(total_clusters), static_cast<int>(free_clusters)};
}

FreeSpace fitted_free_space(const FreeSpace& figures) {
    std::uint64_t sectors = static_cast<std::uint64_t>(figures.sectors_per_cluster);
    std::uint64_t total_clusters = static_cast<std::uint64_t>(figures.total_clusters);
    std::uint64_t free_clusters = static_cast<std::uint64_t>(figures.free_clusters);
    // 200,000 clusters of 8 sectors become 50,000 of 32. Clusters that already have 64 sectors or
    // more skip this loop and are only scaled below.
    while (total_clusters > most_clusters && sectors < largest_cluster_sectors) {
        sectors *= 2;
        total_clusters /= 2;
        free_clusters /= 2;
    }
    if (total_clusters > most_clusters) {
        free_clusters = free_clusters * most_clusters / total_clusters;
        total_clusters = most_clusters;
    }
    return FreeSpace{figures.bytes_per_sector, static_cast<int>(sectors),
                     static_cast<int>(total_clusters), static_cast<int>(free_clusters)};
}

}  // namespace tarno::machine
