// F10: the activation lines, the two copies and the warm restart.

#include "shell/activation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/function_table.h"
#include "console/run_end.h"
#include "machine/run_end.h"
#include "shell/dispatch.h"
#include "support/headless_run.h"

namespace tarno {
namespace {

using machine::make_attribute;

class ActivationTest : public ::testing::Test {
protected:
    testing::HeadlessRun run;
    shell::ProgramState state;

    void activate(int slot) {
        run.console->set_colours(1, 1);
        EXPECT_THROW(shell::activate_selection(*run.console, state, slot), console::MachineReset);
    }
    // The start column and text of the characters on a row.
    std::pair<int, std::string> line_on(int row) const {
        int first = 1;
        while (first <= 80 && run.cell(row, first).character == ' ') ++first;
        int last = 80;
        while (last > first && run.cell(row, last).character == ' ') --last;
        return {first, run.text(row, first, last - first + 1)};
    }
};

TEST_F(ActivationTest, CopiesBothSetFilesAndRestartsWithTheWarmBootFlag) {
    state.slot_names[3] = "Games";
    run.c_drive.write("sysexec.003", ":      Games\r\nPATH C:\\DOS\r\n");
    run.c_drive.write("syscfg.003", "*      Games\r\nFILES=20\r\n");
    run.c_drive.write("CONFIG.SYS", "old config\r\n");
    activate(3);
    EXPECT_EQ(run.c_drive.read("CONFIG.SYS"), "*      Games\r\nFILES=20\r\n");
    EXPECT_EQ(run.c_drive.read("autoexec.bat"), ":      Games\r\nPATH C:\\DOS\r\n");
    EXPECT_EQ(run.console->peek_byte(0x40, 0x72), 0x34);
    EXPECT_EQ(run.console->peek_byte(0x40, 0x73), 0x12);
    const std::uint8_t code[16] = {0xB8, 0x40, 0x00, 0x8E, 0xD8, 0xC7, 0x06, 0x72,
                                   0x00, 0x34, 0x12, 0xEA, 0x00, 0x00, 0xFF, 0xFF};
    const std::uint16_t segment = run.console->program_data_segment();
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(run.console->peek_byte(segment, static_cast<std::uint16_t>(0x100 + i)), code[i])
            << i;
    }
}

TEST_F(ActivationTest, ThreeCentredLinesInTheirColours) {
    struct Case {
        std::string name;
        int first_column, second_column, third_column;
    };
    const Case cases[] = {
        {"Seventh", 24, 23, 24},
        {"", 28, 26, 28},
        {std::string(60, 'n'), 1, 1, 1},  // too long to centre: from column 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.slot_names[7] = c.name;
        run.c_drive.write("syscfg.007", "*\r\n");
        run.c_drive.write("sysexec.007", ":\r\n");
        activate(7);
        if (c.name.size() < 50) {
            EXPECT_EQ(run.text(12, c.first_column, 24 + static_cast<int>(c.name.size())),
                      " Configuring system for " + c.name);
            EXPECT_EQ(run.text(14, c.second_column, 27 + static_cast<int>(c.name.size())),
                      "Reconfiguring " + c.name + " Autoexec.bat");
            EXPECT_EQ(run.text(16, c.third_column, 25 + static_cast<int>(c.name.size())),
                      "Reconfiguring " + c.name + " Config.sys");
            EXPECT_EQ(run.cell(12, c.first_column + 1).attribute, make_attribute(10, 1, false));
            EXPECT_EQ(run.cell(14, c.second_column).attribute, make_attribute(14, 1, false));
            EXPECT_EQ(run.cell(16, c.third_column).attribute, make_attribute(14, 1, false));
            for (int row : {13, 15}) EXPECT_EQ(line_on(row).first, 81) << row;
        } else {
            EXPECT_EQ(run.text(12, 1, 24), " Configuring system for ");
            EXPECT_EQ(run.text(14, 1, 14), "Reconfiguring ");
            EXPECT_EQ(run.text(16, 1, 14), "Reconfiguring ");
        }
    }
}

// Both copies are made before either file is replaced: a set file missing
// changes neither start-up file, and the run ends with the fatal error report
// naming it instead of restarting with a mixed pair.
TEST_F(ActivationTest, AMissingSetFileChangesNeitherStartUpFile) {
    const struct {
        const char* present;  // the one set file of slot 5 there is, if any
        const char* missing;
    } cases[] = {
        {nullptr, "sysexec.005"}, {"sysexec.005", "syscfg.005"}, {"syscfg.005", "sysexec.005"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        testing::HeadlessRun fresh;
        fresh.c_drive.write("CONFIG.SYS", "kept\r\n");
        fresh.c_drive.write("AUTOEXEC.BAT", "kept too\r\n");
        if (c.present) fresh.c_drive.write(c.present, "new\r\n");
        try {
            shell::activate_selection(*fresh.console, state, 5);
            ADD_FAILURE() << "restarted";
        } catch (const console::RunError& error) {
            EXPECT_EQ(error.code, console::ErrorCode::file_not_found);
            EXPECT_TRUE(error.about.starts_with(std::string(c.missing) + " ")) << error.about;
        }
        EXPECT_EQ(fresh.c_drive.read("CONFIG.SYS"), "kept\r\n");
        EXPECT_EQ(fresh.c_drive.read("AUTOEXEC.BAT"), "kept too\r\n");
        for (const auto& entry : std::filesystem::directory_iterator(fresh.c_drive.path()))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".tarno-copy-"));
    }
}

// The pair that F10 replaces stays as config.prv and autoexec.prv in the
// program's directory: the very files, not copies of them.
TEST_F(ActivationTest, KeepsTheReplacedPairWithoutCopyingIt) {
    std::filesystem::create_directory(run.c_drive.path() / "TARNO");
    testing::HeadlessRun in_folder([&] {
        machine::Profile profile = machine::default_profile(run.c_drive.path());
        profile.dos.current_directory = "C:\\TARNO";
        return profile;
    }());
    run.c_drive.write("CONFIG.SYS", "old config\r\n");
    run.c_drive.write("AUTOEXEC.BAT", "old autoexec\r\n");
    run.c_drive.write("TARNO/SYSCFG.002", "new config\r\n");
    run.c_drive.write("TARNO/SYSEXEC.002", "new autoexec\r\n");
    const auto inode = [&](const std::string& name) {
        struct stat status {};
        ::stat((run.c_drive.path() / name).c_str(), &status);
        return status.st_ino;
    };
    const ino_t old_config = inode("CONFIG.SYS");
    const ino_t old_autoexec = inode("AUTOEXEC.BAT");
    in_folder.console->set_colours(1, 1);
    EXPECT_THROW(shell::activate_selection(*in_folder.console, state, 2), console::MachineReset);
    EXPECT_EQ(run.c_drive.read("CONFIG.SYS"), "new config\r\n");
    EXPECT_EQ(run.c_drive.read("AUTOEXEC.BAT"), "new autoexec\r\n");
    EXPECT_EQ(run.c_drive.read("TARNO/config.prv"), "old config\r\n");
    EXPECT_EQ(run.c_drive.read("TARNO/autoexec.prv"), "old autoexec\r\n");
    EXPECT_EQ(inode("TARNO/config.prv"), old_config);
    EXPECT_EQ(inode("TARNO/autoexec.prv"), old_autoexec);
}

// F10 pressed while a function still holds files 1 to 3 open: the files are
// closed with what was written, and the activation runs without an error.
TEST_F(ActivationTest, FunctionKeyDuringAFunctionWithOpenFiles) {
    run.c_drive.write("bootmenu.cfg", "One\r\nTwo\r\n");
    run.c_drive.write("syscfg.001", "*      One\r\n");
    run.c_drive.write("sysexec.001", ":      One\r\n");
    console::Console& console = *run.console;
    EXPECT_THROW(shell::run_dispatch_loop(
                     console, state,
                     [&] {
                         shell::arm_key_events(console, state, app::menu_functions());
                         for (int n = 1; n <= 3; ++n) {
                             console.open_file("held" + std::to_string(n), n,
                                               console::FileMode::write);
                             console.write_text(n, "partial", true);
                         }
                         run.keyboard.type_ahead(machine::function_key(10));
                         for (int i = 0; i < 100; ++i) console.print_text("busy", false);
                         throw std::logic_error("F10 was not handled");
                     },
                     app::menu_functions()),
                 console::MachineReset);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(run.c_drive.read("held" + std::to_string(n)), "partial\r\n");
    for (int key = 1; key <= console::key::event_count; ++key) {
        EXPECT_TRUE(console.key_events().is_off(key)) << key;  // F10 disarmed them all
    }
    EXPECT_EQ(run.c_drive.read("config.sys"), "*      One\r\n");  // named as the command spells it
}

}  // namespace
}  // namespace tarno
