#pragma once
// The generated trees of directories the scan and start-up benchmarks walk:
// top directories D0.., each with middle ones S0.., each with leaves L0..,
// on a host folder or (through mtools) on an image.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace tarno::bench {

struct TreeShape {
    int top_count, middle_count, leaf_count;

    std::size_t directories() const {
        return static_cast<std::size_t>(top_count * (1 + middle_count * (1 + leaf_count)));
    }
    // The top directory `top` and everything under it, as relative paths with
    // '/', parents first.
    std::vector<std::string> subtree(int top) const;
};

// 10 * (1 + 9 * (1 + 340)) directories: the large tree of the image rows.
inline constexpr TreeShape tree_of_30700{10, 9, 340};

// Makes the whole tree under the host folder `root`.
void make_folder_tree(const std::filesystem::path& root, const TreeShape& shape);

}  // namespace tarno::bench
