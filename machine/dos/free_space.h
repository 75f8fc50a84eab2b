#pragma once
// A host file system's size as the DOS free-space call reports it: 16-bit
// cluster counts of 512-byte sectors.

#include <cstdint>

#include "machine/profile/profile.h"

namespace tarno::machine {

// The smallest power-of-two cluster of at most 64 sectors that brings the
// total under 65,536 clusters. A larger disk is 65,535 clusters of 64 sectors,
// its free count scaled by the same factor, so that the share in use stays
// true.
FreeSpace dos_free_space(std::uint64_t total_bytes, std::uint64_t available_bytes);

// A file system's own figures fitted to the same 16-bit counts: FAT32's
// clusters are counted in larger clusters, up to 64 sectors (or the file
// system's own, when larger), the free count then scaled like the total.
FreeSpace fitted_free_space(const FreeSpace& figures);

}  // namespace tarno::machine
