/*
 * Lists a tree's directories as relative paths and creates them on the host. The order of subtree
 * matters: create_directory makes one level only, so each parent, `root` included, must exist
 * before its children.
 */
#include "directory_tree.h"

namespace tarno::bench {

// With 3 middle directories of 2 leaves each, this gives 1 + 3 * (1 + 2) = 10 paths.
std::vector<std::string> TreeShape::subtree(int top) const {
    const std::string top_path = "D" + std::to_string(top);
    std::vector<std::string> paths = {top_path};
    for (int m = 0; m < middle_count; ++m) {
        const std::string middle = top_path + "/S" + std::to_string(m);
        paths.push_back(middle);
        for (int l = 0; l < leaf_count; ++l) paths.push_back(middle + "/L" + std::to_string(l));
    }
    return paths;
}

void make_folder_tree(const std::filesystem::path& root, const TreeShape& shape) {
    for (int t = 0; t < shape.top_count; ++t)
        for (const std::string& path : shape.subtree(t))
            std::filesystem::create_directory(root / path);
}

}  // namespace tarno::bench
