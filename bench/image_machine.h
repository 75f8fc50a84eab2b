#pragma once
// A machine whose drive C: is a FAT32 disk image, for the benchmarks: made by
// mkfs.fat (sparse, so a large image costs no disk) and filled by mtools, the
// tools the image rows are measured against.

#include <filesystem>
#include <string>
#include <vector>

#include "process_run.h"
#include "support/headless_run.h"

namespace tarno::bench {

class ImageMachine {
public:
    // An empty image of `mib` MiB made by mkfs.fat with `options` (FAT32 by
    // default) and a profile that maps it to C:, with C:\ as the current
    // directory.
    explicit ImageMachine(long mib, const std::vector<std::string>& options = {"-F", "32"});

    const std::filesystem::path& image() const { return image_; }
    const std::filesystem::path& folder() const { return folder_.path(); }
    // The command that starts Tarno on this machine.
    std::vector<std::string> tarno_command() const;

    // mtools' command `tool` with `-i image` and the arguments; throws when it
    // fails.
    void mtools(const std::string& tool, const std::vector<std::string>& arguments) const;
    // Copies every file of a host folder into the image's root.
    void put_files(const std::filesystem::path& from) const;
    // The built-in machine's files (the menu file, the sets, the start-up files).
    void put_machine_files() const;
    // An independent copy of the image (sparse), for a baseline to write.
    std::filesystem::path copy_image(const std::string& name) const;

private:
    testing::TempFolder folder_;
    std::filesystem::path image_;
};

}  // namespace tarno::bench
