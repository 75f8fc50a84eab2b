// F10: the activation lines, the two copies and the warm restart.

#include "shell/activation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "app/function_table.h"
#include "console/run_end.h"
#include "machine/devices/run_end.h"
#include "shell/dispatch.h"
#include "support/faulty_host.h"
#include "support/headless_run.h"
#include "support/small_file_system.h"

namespace tarno {
namespace {

using machine::make_attribute;

// Checks what activating a slot does to the start-up files, the screen and the machine's memory. A
// test puts set files sysexec.NNN and syscfg.NNN on the C: drive and calls activate_selection,
// which ends in MachineReset when both start-up files were replaced, or in ProgramFailure with a
// message naming the file at fault. After a failure the tests look for unchanged start-up files
// and for temporary copies left behind. The fault tests build their own host or small disk instead
// of using the fixture's run.
class ActivationTest : public ::testing::Test {
protected:
    testing::HeadlessRun run;
    shell::ProgramState state;

    // The colours set here supply background 1 of the expected attributes; foregrounds 10 and 14
    // have to come from the activation itself. A return without MachineReset fails the test.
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
        // A blank row gives column 81 and an empty text: first runs past column 80, last stays at
        // 80, and the length is 80 - 81 + 1 = 0.
        return {first, run.text(row, first, last - first + 1)};
    }
};

TEST_F(ActivationTest, CopiesBothSetFilesAndRestartsWithTheWarmBootFlag) {
    state.slot_names[3] = "Games";
    // The two set files have different contents, so a swap of the pair would show as well as a
    // missing copy.
    run.c_drive.write("sysexec.003", ":      Games\r\nPATH C:\\DOS\r\n");
    run.c_drive.write("syscfg.003", "*      Games\r\nFILES=20\r\n");
    run.c_drive.write("CONFIG.SYS", "old config\r\n");
    activate(3);
    EXPECT_EQ(run.c_drive.read("CONFIG.SYS"), "*      Games\r\nFILES=20\r\n");
    EXPECT_EQ(run.c_drive.read("autoexec.bat"), ":      Games\r\nPATH C:\\DOS\r\n");
    // The warm boot flag is the word 1234h at 40h:72h, stored low byte first.
    EXPECT_EQ(run.console->peek_byte(0x40, 0x72), 0x34);
    EXPECT_EQ(run.console->peek_byte(0x40, 0x73), 0x12);
    const std::uint8_t code[16] = {0xB8, 0x40, 0x00, 0x8E, 0xD8, 0xC7, 0x06, 0x72,
                                   0x00, 0x34, 0x12, 0xEA, 0x00, 0x00, 0xFF, 0xFF};
    // The 16 bytes are expected from offset 100h of the program's data segment; a mismatch prints
    // its index.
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
    // A start column is (80 - length) / 2, with a half rounded to the even number. "Seventh" makes
    // lines of 31, 34 and 32 characters: 24.5 gives 24, then 23 and 24. The empty name makes 24,
    // 27 and 25: 28, then 26.5 gives 26 and 27.5 gives 28. Sixty letters would give a negative
    // column, and 1 is used.
    const Case cases[] = {
        {"Seventh", 24, 23, 24},
        {"", 28, 26, 28},
        {std::string(60, 'n'), 1, 1, 1},  // too long to centre: from column 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.slot_names[7] = c.name;
        run.c_drive.write("sysexec.007", ":      " + c.name + "\r\n");
        run.c_drive.write("syscfg.007", "*      " + c.name + "\r\n");
        activate(7);
        if (c.name.size() < 50) {
            // The 24, 27 and 25 added to the name's size are the lengths of the fixed parts of the
            // three lines, blanks included.
            EXPECT_EQ(run.text(12, c.first_column, 24 + static_cast<int>(c.name.size())),
                      " Configuring system for " + c.name);
            EXPECT_EQ(run.text(14, c.second_column, 27 + static_cast<int>(c.name.size())),
                      "Reconfiguring " + c.name + " Autoexec.bat");
            EXPECT_EQ(run.text(16, c.third_column, 25 + static_cast<int>(c.name.size())),
                      "Reconfiguring " + c.name + " Config.sys");
            // The first line begins with a blank, so its colour is read one column further on, at
            // the C.
            EXPECT_EQ(run.cell(12, c.first_column + 1).attribute, make_attribute(10, 1, false));
            EXPECT_EQ(run.cell(14, c.second_column).attribute, make_attribute(14, 1, false));
            EXPECT_EQ(run.cell(16, c.third_column).attribute, make_attribute(14, 1, false));
            for (int row : {13, 15}) EXPECT_EQ(line_on(row).first, 81) << row;
        } else {
            // With 60 letters the lines are 84, 87 and 85 characters, longer than a row, so only
            // the fixed beginnings are compared.
            EXPECT_EQ(run.text(12, 1, 24), " Configuring system for ");
            EXPECT_EQ(run.text(14, 1, 14), "Reconfiguring ");
            EXPECT_EQ(run.text(16, 1, 14), "Reconfiguring ");
        }
    }
}

// The temporary files of copies in a folder.
int temporaries_in(const std::filesystem::path& folder) {
    // Each name with the prefix adds 1, as a bool counts as 0 or 1. Subfolders are not entered.
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.path().filename().string().starts_with(".tarno-copy-");
    return count;
}

// What a failed switch ends with: the message for standard error.
std::string failure_of(console::Console& console, const shell::ProgramState& state, int slot) {
    // Both a restart and a plain return give an empty string, so a caller that checks the
    // beginning of the message fails too. Other exceptions pass through to the test.
    try {
        shell::activate_selection(console, state, slot);
    } catch (const console::ProgramFailure& failure) {
        return failure.message;
    } catch (const console::MachineReset&) {
        ADD_FAILURE() << "restarted";
    }
    return {};
}

// Both copies are made before either file is replaced: a set file missing
// changes neither start-up file, and the run fails naming it instead of
// restarting with a mixed pair.
TEST_F(ActivationTest, AMissingSetFileChangesNeitherStartUpFile) {
    const struct {
        const char* present;  // the one set file of slot 5 there is, if any
        const char* missing;
    } cases[] = {
        {nullptr, "sysexec.005"}, {"sysexec.005", "syscfg.005"}, {"syscfg.005", "sysexec.005"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        // Each case gets its own machine and drive, so the set file present in one case cannot
        // stand in for the missing one in the next.
        testing::HeadlessRun fresh;
        fresh.c_drive.write("CONFIG.SYS", "kept\r\n");
        fresh.c_drive.write("AUTOEXEC.BAT", "kept too\r\n");
        if (c.present) fresh.c_drive.write(c.present, "new\r\n");
        const std::string failure = failure_of(*fresh.console, state, 5);
        // The blank after the name shows that the message goes on behind the file name, and that
        // the name ends there.
        EXPECT_TRUE(failure.starts_with("File not found: " + std::string(c.missing) + " "))
            << failure;
        EXPECT_EQ(fresh.c_drive.read("CONFIG.SYS"), "kept\r\n");
        EXPECT_EQ(fresh.c_drive.read("AUTOEXEC.BAT"), "kept too\r\n");
        EXPECT_EQ(temporaries_in(fresh.c_drive.path()), 0);
    }
}

// The pair that F10 replaces stays as config.prv and autoexec.prv in the
// program's directory: the very files, not copies of them.
TEST_F(ActivationTest, KeepsTheReplacedPairWithoutCopyingIt) {
    std::filesystem::create_directory(run.c_drive.path() / "TARNO");
    // A second machine runs on the same host folder with C:\TARNO as its current directory. That
    // separates the start-up files in the root from the set files and the .prv files in the
    // subdirectory, while run.c_drive still reads and writes them all.
    testing::HeadlessRun in_folder([&] {
        machine::Profile profile = machine::default_profile(run.c_drive.path());
        profile.dos.current_directory = "C:\\TARNO";
        return profile;
    }());
    run.c_drive.write("CONFIG.SYS", "old config\r\n");
    run.c_drive.write("AUTOEXEC.BAT", "old autoexec\r\n");
    run.c_drive.write("TARNO/SYSCFG.002", "new config\r\n");
    run.c_drive.write("TARNO/SYSEXEC.002", "new autoexec\r\n");
    // Renaming a file keeps its inode number and a copy gets another, so equal numbers prove that
    // the old file itself was moved. If stat fails, the zeroed status gives 0, which does not
    // match the number of a real file.
    const auto inode = [&](const std::string& name) {
        struct stat status {};
        ::stat((run.c_drive.path() / name).c_str(), &status);
        return status.st_ino;
    };
    // The numbers must be taken before the activation, while the old files still have their
    // start-up names.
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

// A slot without set files: nothing changes, the run fails naming the file.
TEST_F(ActivationTest, AnEmptySlotChangesNothingAndFails) {
    run.c_drive.write("CONFIG.SYS", "kept\r\n");
    run.console->set_colours(1, 1);
    EXPECT_TRUE(failure_of(*run.console, state, 5).starts_with("File not found: sysexec.005"));
    EXPECT_EQ(run.c_drive.read("CONFIG.SYS"), "kept\r\n");
    // There was no autoexec.bat before the run, and the failed switch must not create one.
    EXPECT_FALSE(run.c_drive.exists("autoexec.bat"));
    EXPECT_EQ(temporaries_in(run.c_drive.path()), 0);
    // The first line is already on the screen when the missing file is found. The slot has no
    // name, and line_on drops the blanks at both ends.
    EXPECT_EQ(line_on(12).second, "Configuring system for");
}

const std::string old_config = "*      Old\r\n";
const std::string old_autoexec = ":      Old\r\n";

// Writes the old pair and set 1 straight into the host folder, in binary so that CR LF stays as
// given. config_size pads syscfg.001 alone, which lets a test make the second copy too large for a
// disk that still has room for the first.
void prepare_switch(const std::filesystem::path& c, std::size_t config_size) {
    std::ofstream(c / "CONFIG.SYS", std::ios::binary) << old_config;
    std::ofstream(c / "AUTOEXEC.BAT", std::ios::binary) << old_autoexec;
    std::ofstream(c / "sysexec.001", std::ios::binary) << ":      New\r\n";
    std::ofstream(c / "syscfg.001", std::ios::binary)
        << "*      New\r\n" + std::string(config_size, 'c') + "\r\n";
}

void expect_unchanged(const testing::TempFolder& c) {
    EXPECT_EQ(c.read("CONFIG.SYS"), old_config);
    EXPECT_EQ(c.read("AUTOEXEC.BAT"), old_autoexec);
    EXPECT_EQ(temporaries_in(c.path()), 0);
}

// The second copy fails after the first was made: neither start-up file
// changes.
TEST(ActivationFaults, ACopyThatFailsLeavesBothStartUpFiles) {
    struct Case {
        int error;
        const char* message;
    };
    for (const Case& c :
         {Case{EIO, "Device I/O error: c:\\config.sys"}, Case{ENOSPC, "Disk full: c:\\config.sys"},
          Case{EACCES, "Permission denied: c:\\config.sys"}}) {
        SCOPED_TRACE(c.message);
        testing::FaultyHost host;
        testing::HeadlessRun run(host);
        prepare_switch(run.c_drive.path(), 100);
        // A refused permission shows when a file is opened, the other two errors when it is
        // written. In each case the fault hits the second temporary copy, which is the one for
        // config.sys, and the message names that target and not the temporary file.
        if (c.error == EACCES) {
            host.fail_opens(EACCES, ".tarno-copy", 2);
        } else {
            host.fail_writes(c.error, ".tarno-copy", 2);
        }
        shell::ProgramState state;
        EXPECT_TRUE(failure_of(*run.console, state, 1).starts_with(c.message));
        expect_unchanged(run.c_drive);
    }
}

// On a file system that is full, with room for the first copy only, or for
// none: both start-up files stay as they were.
TEST(ActivationFaults, AFullDiskLeavesBothStartUpFiles) {
    // With no room the first copy, autoexec.bat, already fails. With 16384 bytes it fits, and the
    // 200000 bytes of config.sys do not.
    for (const std::size_t room : {std::size_t{0}, std::size_t{16384}}) {
        SCOPED_TRACE(room);
        testing::SmallFileSystem disk(1 << 20);
        if (!disk.available()) GTEST_SKIP() << "needs root to mount a small file system";
        prepare_switch(disk.path(), 200000);
        // The disk is filled only after the set files are on it; filled earlier, it would have no
        // room for them.
        disk.fill(room);
        testing::HeadlessRun run(machine::default_profile(disk.path()));
        shell::ProgramState state;
        const std::string failure = failure_of(*run.console, state, 1);
        EXPECT_TRUE(failure.starts_with(room == 0 ? "Disk full: c:\\autoexec.bat"
                                                  : "Disk full: c:\\config.sys"))
            << failure;
        EXPECT_EQ(testing::file_text(disk.path() / "CONFIG.SYS"), old_config);
        EXPECT_EQ(testing::file_text(disk.path() / "AUTOEXEC.BAT"), old_autoexec);
        EXPECT_EQ(temporaries_in(disk.path()), 0);
    }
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
                         // The key waits in the keyboard while the loop below prints, so the key
                         // event has to break into running output. If it never does, the
                         // logic_error is the wrong exception for EXPECT_THROW and the test fails.
                         run.keyboard.type_ahead(machine::function_key(10));
                         for (int i = 0; i < 100; ++i) console.print_text("busy", false);
                         throw std::logic_error("F10 was not handled");
                     },
                     app::menu_functions()),
                 console::MachineReset);
    // Reading back the whole line shows that the text written before F10 reached the files, though
    // the function never closed them.
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(run.c_drive.read("held" + std::to_string(n)), "partial\r\n");
    for (int key = 1; key <= console::key::event_count; ++key) {
        EXPECT_TRUE(console.key_events().is_off(key)) << key;  // F10 disarmed them all
    }
    EXPECT_EQ(run.c_drive.read("config.sys"), "*      One\r\n");  // named as the command spells it
}

}  // namespace
}  // namespace tarno
