// The writer of cluster chains that a file's writes and a staged copy share:
// a chain that runs out of free clusters, taken back, leaves the image as it
// was, as fsck.fat and mtools see it.

#include "machine/dos/fat/cluster_chain_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "machine/dos/dos_error.h"
#include "machine/dos/fat/fat_volume.h"
#include "machine/dos/fat/volume_location.h"
#include "support/fat_images.h"

namespace tarno::testing {
namespace {

using machine::ClusterChainWriter;
using machine::DosError;
using machine::DosFailure;
using machine::FatVolume;

std::unique_ptr<FatVolume> open_volume(const FatImage& image) {
    machine::FileDescriptor descriptor(::open(image.path.c_str(), O_RDWR | O_CLOEXEC));
    const machine::VolumeLocation location =
        machine::locate_volume(descriptor.get(), "dos.img", std::nullopt);
    return std::make_unique<FatVolume>(
        machine::VolumeIo(std::move(descriptor), location, image.path, true), "dos.img");
}

// A file's chain, lengthened, and a new content: each asks for one cluster
// more than the disk has free.
TEST(ClusterChainWriter, AChainThatRunsOutOfClustersIsTakenBackToWhatItWas) {
    enum class Growth { a_files_chain_extended, a_new_content_appended };
    for (const Growth growth : {Growth::a_files_chain_extended, Growth::a_new_content_appended}) {
        SCOPED_TRACE(static_cast<int>(growth));
        FatImage image;
        FatImage::make(image, "-F 12", 160);
        const std::string kept(3000, 'k');
        image.put("::/KEEP.TXT", kept);
        {
            const std::unique_ptr<FatVolume> volume = open_volume(image);
            machine::FatTable& table = volume->table();
            volume->prepare_change();  // the free count is exact from then on
            const std::uint32_t free_before = volume->free_count();
            std::uint32_t first = 0;
            std::uint32_t last = 0;
            if (growth == Growth::a_files_chain_extended) {
                const auto slot = volume->directories().find(volume->directories().root(),
                                                             *machine::short_name_of("KEEP.TXT"));
                ASSERT_TRUE(slot);
                first = slot->entry.first_cluster(false);
                for (std::uint32_t cluster = first; cluster != 0; cluster = table.next(cluster))
                    last = cluster;
            }
            volume->begin_change();
            ClusterChainWriter chain(*volume, first, last);
            try {
                if (growth == Growth::a_files_chain_extended) {
                    chain.extend(free_before + 1);
                } else {
                    const std::vector<std::uint8_t> bytes(
                        (std::size_t{free_before} + 1) * volume->geometry().cluster_bytes(), 'n');
                    chain.append(bytes);
                }
                ADD_FAILURE() << "more clusters than are free";
            } catch (const DosFailure& failure) {
                EXPECT_EQ(failure.error, DosError::disk_full);
            }
            chain.take_back();
            volume->end_change();
            EXPECT_EQ(volume->free_count(), free_before);
            EXPECT_EQ(chain.first(), first);
            EXPECT_EQ(chain.last(), last);
        }
        EXPECT_EQ(image.type("::/KEEP.TXT").output, kept);
        EXPECT_EQ(image.fsck_report(), "");
    }
}

}  // namespace
}  // namespace tarno::testing
