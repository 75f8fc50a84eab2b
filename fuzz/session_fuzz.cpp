// Whole headless sessions, F1 to F10 and the arrows with typed lines between,
// over a drive whose folder holds links out of it, on a host whose file calls
// fail on cue (one chosen kind of call on one chosen file, from its nth call
// on). Whatever the keys and the fault: nothing outside the drive changes or is
// copied in; the menu file, or a complete draft of it, keeps a line for every
// slot; each start-up file is whole, its old content or a set file's, and the
// two change together; no temporary file of a copy is left.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/run_session.h"
#include "console/console.h"
#include "fuzz/sandbox_drive.h"
#include "machine/devices/headless_display.h"
#include "machine/devices/headless_keyboard.h"
#include "machine/devices/run_end.h"
#include "machine/machine.h"
#include "tests/support/faulty_host.h"
#include "texts/fixed_blocks.h"

namespace {

namespace fs = std::filesystem;
using namespace tarno;

const std::string old_config = "*      Old\r\nFILES=20\r\n";
const std::string old_autoexec = ":      Old\r\nPATH C:\\DOS\r\n";
constexpr int slots = 20;
constexpr int slots_with_sets = 3;

std::string set_file(const char* kind, int slot) {
    std::string suffix = std::to_string(slot);
    return kind + std::string(".") + std::string(3 - suffix.size(), '0') + suffix;
}

void prepare(const fs::path& c) {
    std::string menu;
    for (int slot = 1; slot <= slots; ++slot) menu += "Slot " + std::to_string(slot) + "\r\n";
    fuzzing::put_file(c / "bootmenu.cfg", menu);
    for (int slot = 1; slot <= slots_with_sets; ++slot) {
        fuzzing::put_file(c / set_file("syscfg", slot),
                          "*      Slot " + std::to_string(slot) + "\r\nFILES=30\r\n");
        fuzzing::put_file(c / set_file("sysexec", slot),
                          ":      Slot " + std::to_string(slot) + "\r\nPROMPT $p$g\r\n");
    }
    fuzzing::put_file(c / "CONFIG.SYS", old_config);
    fuzzing::put_file(c / "AUTOEXEC.BAT", old_autoexec);
    fuzzing::put_file(c / "paths.cfg", "c:\\\r\nc:\\DOS\r\nc:\\DOS\\UTIL\r\n");
}

// The fault the first four bytes choose; none for a first byte of 0.
void choose_fault(testing::FaultyHost& host, const std::uint8_t* choice) {
    static const char* const files[] = {"",         "syscfg",    "sysexec",    "bootmenu",
                                        ".tarno-c", "paths.cfg", "tree.000",   "templine",
                                        "tempbat",  "lpt1.txt",  "config.000", "AUTOEXEC"};
    static const int errors[] = {ENOSPC, EIO, EACCES, EMFILE, EROFS, EDQUOT};
    const std::string file = files[choice[1] % std::size(files)];
    const int error = errors[choice[2] % std::size(errors)];
    const int nth = 1 + choice[3] % 8;
    switch (choice[0] % 4) {
        case 1:
            host.fail_writes(error, file, nth);
            break;
        case 2:
            host.fail_opens(error, file, nth);
            break;
        case 3:
            host.fail_syncs(error);
            break;
        default:
            break;
    }
}

// A byte as a key: mostly typed letters and Enter, sometimes a function key,
// an arrow, Esc or Space.
machine::KeyPress key_of(std::uint8_t byte) {
    if (byte < 10) return machine::function_key(byte + 1);
    if (byte < 14) {
        static const std::uint8_t arrows[] = {machine::scan::up, machine::scan::left,
                                              machine::scan::right, machine::scan::down};
        return machine::extended_key(arrows[byte - 10], true);
    }
    if (byte < 40) return machine::enter_key;
    if (byte < 44) return machine::escape_key;
    if (byte < 0x7f) return machine::character_key(byte);
    return machine::character_key(static_cast<std::uint8_t>('a' + byte % 26));
}

std::size_t line_count(const std::string& text) {
    std::size_t lines = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos;
         at = text.find("\r\n", at + 2))
        ++lines;
    return lines;
}

// The start-up file is its old content or that of one of the set files.
bool whole(const fs::path& c, const std::string& content, const std::string& old,
           const char* kind) {
    if (content == old) return true;
    for (int slot = 1; slot <= slots; ++slot) {
        const fs::path file = c / set_file(kind, slot);
        if (fs::exists(file) && fuzzing::file_bytes(file) == content) return true;
    }
    return false;
}

void check(const fs::path& c, app::RunEnding ending) {
    const fs::path menu = c / "bootmenu.cfg";
    const fs::path draft = c / "bootmenu.tmp";
    if (line_count(fs::exists(menu) ? fuzzing::file_bytes(menu) : fuzzing::file_bytes(draft)) <
        static_cast<std::size_t>(slots))
        std::abort();
    const std::string config = fuzzing::file_bytes(c / "CONFIG.SYS");
    const std::string autoexec = fuzzing::file_bytes(c / "AUTOEXEC.BAT");
    if (!whole(c, config, old_config, "syscfg") || !whole(c, autoexec, old_autoexec, "sysexec"))
        std::abort();
    if ((config == old_config) != (autoexec == old_autoexec)) std::abort();
    if (ending == app::RunEnding::restarted && config == old_config) std::abort();
    for (const auto& entry : fs::directory_iterator(c))
        if (entry.path().filename().string().starts_with(".tarno-copy-")) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzing::SandboxDrive sandbox;
    if (size < 4) return 0;
    const fs::path& c = sandbox.drive();
    prepare(c);
    testing::FaultyHost host;
    machine::HeadlessDisplay display;
    machine::HeadlessKeyboard keyboard;
    keyboard.press(machine::character_key(' '));  // the title screen
    for (std::size_t i = 4; i < size; ++i) keyboard.press(key_of(data[i]));
    app::RunEnding ending = app::RunEnding::ended;
    {
        machine::Machine machine(machine::default_profile(c), display, keyboard, host);
        choose_fault(host, data);  // once the machine is up: the run meets it
        console::Console console(machine, texts::fixed_blocks());
        try {
            ending = app::run_session(console).ending;
        } catch (const machine::ScriptEnd&) {
        }
    }
    check(c, ending);
    sandbox.check();
    sandbox.restore();
    return 0;
}
