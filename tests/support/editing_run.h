#pragma once
// A headless run for the editing functions: answers typed as whole lines, the
// C: drive's files read back as a whole.

#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include "support/headless_run.h"

namespace tarno::testing {

// A menu file of `count` lines "Slot 1".."Slot <count>".
inline std::string numbered_menu(int count) {
    std::string menu;
    for (int n = 1; n <= count; ++n) menu += "Slot " + std::to_string(n) + "\r\n";
    return menu;
}

struct EditingRun : HeadlessRun {
    using HeadlessRun::HeadlessRun;

    // Each line is typed and ended with Enter when the program waits for it.
    void answer(std::initializer_list<std::string_view> lines) {
        for (std::string_view line : lines) {
            keyboard.type(line);
            keyboard.press(machine::enter_key);
        }
    }
    // Every file of the drive with its bytes.
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> all;
        for (const auto& entry : std::filesystem::directory_iterator(c_drive.path()))
            all[entry.path().filename().string()] = c_drive.read(entry.path().filename().string());
        return all;
    }
    int border() const { return console->screen().border; }
};

}  // namespace tarno::testing
