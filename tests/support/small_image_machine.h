#pragma once
// A small machine whose C: is a FAT image, for the runs of the built program
// on one: a floppy image holding the slots Standard and Games with Standard
// in force, and its profile beside it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fat_images.h"
#include "support/switch_sets.h"
#include "support/tarno_process.h"

namespace tarno::testing {

// The profile of a machine whose C: is dos.img beside it, the program
// directory its root.
inline const std::string image_machine_profile =
    "[drives]\nC = { image = 'dos.img' }\n[dos]\ncurrent_directory = 'C:\\'\n";

class SmallImageMachine : public ::testing::Test {
protected:
    void SetUp() override {
        FatImage::make(image, "-F 12", 1440);
        image.put("::/BOOTMENU.CFG", "Standard\r\nGames\r\n");
        image.put("::/SYSCFG.001", standard_config);
        image.put("::/SYSEXEC.001", standard_autoexec);
        image.put("::/SYSCFG.002", games_config);
        image.put("::/SYSEXEC.002", games_autoexec);
        image.put("::/CONFIG.SYS", standard_config);
        image.put("::/AUTOEXEC.BAT", standard_autoexec);
        write_profile();
    }
    // machine.toml: the profile, with `more` after it (a [restart] table).
    void write_profile(const std::string& more = "") const {
        image.folder.write("machine.toml", image_machine_profile + more);
    }
    // The built program, run on the machine by its profile, with these of
    // its standard descriptors closed.
    TarnoResult tarno(std::vector<std::string> arguments,
                      const std::vector<int>& closed_descriptors = {}) const {
        arguments.insert(arguments.begin(), {"--machine", "machine.toml"});
        return run_tarno(image.folder, arguments, closed_descriptors);
    }
    FatImage image;
};

}  // namespace tarno::testing
