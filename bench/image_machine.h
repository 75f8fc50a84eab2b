#pragma once
// A machine whose drive C: is a FAT32 disk image, for the benchmarks: made by
// mkfs.fat (sparse, so a large image costs no disk) and filled by mtools, the
// tools the image rows are measured against.

#include <filesystem>
#include <string>
#include <vector>

#include "directory_tree.h"
#include "process_run.h"
#include "support/headless_run.h"

namespace tarno::bench {

// The size of a benchmark's image of `mib` MiB: in a quick run at most 512
// MiB, where every layout still has FAT32's least cluster count (4 KiB
// clusters need more than 256 MiB).
long image_mib(long mib);

class ImageMachine {
public:
    // An empty image of `mib` MiB made by mkfs.fat with `options` (FAT32 by
    // default) and a profile that maps it to C:, with the program directory
    // (the root by default, else a directory of the root such as "TARNO") as
    // the current directory.
    explicit ImageMachine(long mib, const std::vector<std::string>& options = {"-F", "32"},
                          const std::string& program_directory = "");

    const std::filesystem::path& image() const { return image_; }
    const std::filesystem::path& folder() const { return folder_.path(); }
    // The command that starts Tarno on this machine.
    std::vector<std::string> tarno_command() const;

    // mtools' command `tool` with `-i image` and the arguments; throws when it
    // fails.
    void mtools(const std::string& tool, const std::vector<std::string>& arguments) const;
    // The program directory as mtools name it ("::/" or "::/TARNO").
    const std::string& program_directory() const { return program_directory_; }
    // Copies every file of a host folder into a directory of the image (mtools'
    // name), the root by default.
    void put_files(const std::filesystem::path& from, const std::string& to = "::/") const;
    // The built-in machine's files: the menu file and the sets in the program
    // directory (made here when it is not the root), the start-up files in the
    // root.
    void put_machine_files() const;
    // The tree of directories under the root, made by mmd, parents first.
    void put_tree(const TreeShape& shape) const;
    // Writes the image's changed pages to the disk, so that a run measured
    // next pays for its own writes only, not for those that made the image.
    void write_out() const;
    // An independent copy of the image (sparse, written out), for a baseline
    // to write.
    std::filesystem::path copy_image(const std::string& name) const;

private:
    testing::TempFolder folder_;
    std::filesystem::path image_;
    std::string program_directory_;
};

}  // namespace tarno::bench
