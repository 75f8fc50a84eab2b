// The host file system's size in the DOS free-space call's 16-bit counts.

#include "machine/dos/free_space.h"

#include <gtest/gtest.h>

namespace tarno::machine {
namespace {

TEST(DosFreeSpace, SmallestClusterThatFitsThenScaled) {
    struct Case {
        const char* name;
        std::uint64_t total_bytes, available_bytes;
        int sectors_per_cluster, total_clusters, free_clusters;
    };
    constexpr std::uint64_t kb = 1024, mb = kb * kb, gb = kb * mb;
    // A total of 65,536 sectors is one more than 16 bits hold, so the cluster doubles to 2 sectors
    // and the count halves to 32768. From 64 sectors, which is 32 KB, the cluster grows no
    // further: the total stays at 65535 and the free count is scaled to the same share, rounded
    // down. For 2 GB with 1 GB available that is 65535 / 2 = 32767. More available than the total
    // counts as all free.
    const Case cases[] = {
        {"empty file system", 0, 0, 1, 0, 0},
        {"10 MB", 10 * mb, 4 * mb, 1, 20480, 8192},
        {"65,535 sectors", 65535 * 512, 512, 1, 65535, 1},
        {"65,536 sectors", 65536 * 512, 0, 2, 32768, 0},
        {"partial clusters are not counted", 10 * mb + 511, 4 * mb + 511, 1, 20480, 8192},
        {"1 GB", gb, gb / 2, 64, 32768, 16384},
        {"largest unscaled", 65535 * 32 * kb, 65535 * 32 * kb, 64, 65535, 65535},
        {"2 GB", 2 * gb, gb, 64, 65535, 32767},
        {"the 270 GB host disk", 270'549'385'216, 82'552'291'328, 64, 65535, 19996},
        {"4 TB full", 4 * kb * gb, 0, 64, 65535, 0},
        {"4 TB empty", 4 * kb * gb, 4 * kb * gb, 64, 65535, 65535},
        {"more available than the total", 10 * mb, 20 * mb, 1, 20480, 20480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FreeSpace space = dos_free_space(c.total_bytes, c.available_bytes);
        EXPECT_EQ(space.bytes_per_sector, 512);
        EXPECT_EQ(space.sectors_per_cluster, c.sectors_per_cluster);
        EXPECT_EQ(space.total_clusters, c.total_clusters);
        EXPECT_EQ(space.free_clusters, c.free_clusters);
    }
}

TEST(DosFreeSpace, ScaledDiskKeepsTheShareInUse) {
    constexpr std::uint64_t total = 270'549'385'216;
    for (const std::uint64_t available : {total / 10, total / 3, total / 2, total - 1}) {
        const FreeSpace space = dos_free_space(total, available);
        const double share = static_cast<double>(available) / static_cast<double>(total);
        // Rounding down loses less than one cluster in 65535, which is the tolerance. With total -
        // 1 available the count is 65534, almost a whole step below the true share.
        EXPECT_NEAR(static_cast<double>(space.free_clusters) / space.total_clusters, share,
                    1.0 / 65535)
            << available;
    }
}

}  // namespace
}  // namespace tarno::machine
