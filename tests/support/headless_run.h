#pragma once
// A whole program run headless over a temporary machine folder: drive C: is a
// fresh directory, the keyboard is scripted, the screen is read from the
// console's cell model.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "machine/devices/headless_display.h"
#include "machine/devices/headless_keyboard.h"
#include "machine/machine.h"
#include "support/file_text.h"
#include "texts/fixed_blocks.h"

namespace tarno::testing {

class TempFolder {
public:
    TempFolder() : TempFolder(std::filesystem::temp_directory_path()) {}
    explicit TempFolder(const std::filesystem::path& base) {
        std::string pattern = (base / "tarno-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    // In memory where the host offers it, for tests that write and sync files
    // thousands of times.
    static TempFolder in_memory() {
        const std::filesystem::path shared_memory = "/dev/shm";
        std::error_code error;
        return std::filesystem::is_directory(shared_memory, error) ? TempFolder(shared_memory)
                                                                   : TempFolder();
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

    void write(const std::string& name, std::string_view bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const { return file_text(path_ / name); }
    bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

private:
    std::filesystem::path path_;
};

struct HeadlessRun {
    TempFolder c_drive;
    machine::HeadlessDisplay display;
    machine::HeadlessKeyboard keyboard;
    std::unique_ptr<machine::Machine> machine;
    std::unique_ptr<console::Console> console;

    explicit HeadlessRun(machine::Profile profile) { start(std::move(profile)); }
    HeadlessRun() { start(machine::default_profile(c_drive.path())); }
    // Drive C: in memory where the host offers it, for tests that start
    // thousands of runs that write and sync files.
    struct InMemory {};
    explicit HeadlessRun(InMemory) : c_drive(TempFolder::in_memory()) {
        start(machine::default_profile(c_drive.path()));
    }
    // A run whose files are reached through `host`, which must outlive it.
    explicit HeadlessRun(machine::HostCalls& host) {
        start(machine::default_profile(c_drive.path()), host);
    }

    void start(machine::Profile profile, machine::HostCalls& host = machine::real_host()) {
        machine = std::make_unique<machine::Machine>(std::move(profile), display, keyboard, host);
        console = std::make_unique<console::Console>(*machine, texts::fixed_blocks());
    }

    const machine::Cell& cell(int row, int column) const {
        return console->screen().at(row, column);
    }
    // The characters of a row from `column` on, `length` of them.
    std::string text(int row, int column, int length) const {
        std::string out;
        for (int c = column; c < column + length; ++c)
            out += static_cast<char>(cell(row, c).character);
        return out;
    }
    std::string row_text(int row) const { return text(row, 1, 80); }
};

}  // namespace tarno::testing
