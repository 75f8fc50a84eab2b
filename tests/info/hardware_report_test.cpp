// F4: the figures from the BIOS data area, the two columns of the report, the
// drive question and the lines that follow it.

#include "info/hardware_report.h"

#include <gtest/gtest.h>

#include "console/run_end.h"
#include "hardware_screen.h"
#include "machine/devices/run_end.h"
#include "report_machine.h"
#include "support/colour_map.h"
#include "support/screen_picture.h"

namespace tarno::info {
namespace {

using console::colour::light_cyan;
using console::colour::yellow;
using testing::row_of;

// Pokes raw bytes over what the BIOS wrote and checks the decoding. In the equipment byte, bits 6
// and 7 plus one give the floppies, and bits 4 and 5 must both be set for monochrome. In the next
// byte, bits 6 and 7 count printers, bits 1 to 3 serial ports, and bit 4 is the game port: DEh
// gives 3, 7 and 1.
TEST(HardwareFigures, FromTheBiosDataArea) {
    struct Case {
        const char* name;
        std::uint8_t equipment, ports, memory_low, memory_high, hard_disks;
        HardwareFigures expected;
    };
    const Case cases[] = {
        {"640 KB", 0x21, 0x00, 0x80, 0x02, 1, {640, 1, false, 1, 0, 0, 0}},
        // Bit 0 (floppies installed) is not looked at.
        {"equipment 10h", 0x10, 0x00, 0, 0, 0, {0, 1, false, 0, 0, 0, 0}},
        {"four floppies", 0xC1, 0x00, 0, 1, 0, {256, 4, false, 0, 0, 0, 0}},
        {"monochrome", 0x30, 0x00, 0, 0, 0, {0, 1, true, 0, 0, 0, 0}},
        {"colour 80 columns", 0x20, 0x00, 0, 0, 0, {0, 1, false, 0, 0, 0, 0}},
        {"every port", 0x00, 0xDE, 0, 0, 255, {0, 1, false, 255, 3, 7, 1}},
        {"printers only", 0x00, 0x40, 0, 0, 0, {0, 1, false, 0, 1, 0, 0}},
        {"serial only", 0x00, 0x02, 0, 0, 0, {0, 1, false, 0, 0, 1, 0}},
        {"game port only", 0x00, 0x10, 0, 0, 0, {0, 1, false, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new machine for each row keeps one row's bytes out of the next. start() has to come
        // before console(), which dereferences the run that start() builds.
        testing::ReportMachine machine;
        machine.start();
        console::Console& console = machine.console();
        console.poke_byte(0x40, 0x10, c.equipment);
        console.poke_byte(0x40, 0x11, c.ports);
        // Memory is a low and a high byte, in KB: 80h + 256 * 2 = 640.
        console.poke_byte(0x40, 0x13, c.memory_low);
        console.poke_byte(0x40, 0x14, c.memory_high);
        console.poke_byte(0x40, 0x75, c.hard_disks);
        const HardwareFigures figures = read_hardware_figures(console);
        EXPECT_EQ(figures.memory_kb, c.expected.memory_kb);
        EXPECT_EQ(figures.floppy_drives, c.expected.floppy_drives);
        EXPECT_EQ(figures.monochrome, c.expected.monochrome);
        EXPECT_EQ(figures.hard_disks, c.expected.hard_disks);
        EXPECT_EQ(figures.parallel_ports, c.expected.parallel_ports);
        EXPECT_EQ(figures.serial_ports, c.expected.serial_ports);
        EXPECT_EQ(figures.game_ports, c.expected.game_ports);
    }
}

// The argument is AX as DOS returns it, major version in the low byte and minor in the high one:
// 1606h is 6 and 16h = 22. A minor of 0 prints as one digit.
TEST(HardwareFigures, DosVersionText) {
    EXPECT_EQ(dos_version_text(0x1606), " 6. 22");
    EXPECT_EQ(dos_version_text(0x1E03), " 3. 30");
    EXPECT_EQ(dos_version_text(0x0005), " 5. 0");
}

// The result is the number of the last drive to list, with C: as 3, so it is the digit plus 2.
// Answer 0 gives 2, which is below C: and lists nothing; keys that are no digit count as 0.
TEST(HardwareFigures, DriveQuestionAnswers) {
    // The last key starts with a zero byte; without the explicit length the string would end there
    // and be empty.
    const std::pair<std::string, int> cases[] = {
        {"2", 4}, {"0", 2}, {"9", 11}, {"\r", 2}, {"a", 2}, {"-", 2}, {std::string("\0H", 2), 2},
    };
    for (const auto& [key, last] : cases) EXPECT_EQ(last_drive_asked(key), last) << key;
}

class HardwareReport : public ::testing::Test {
protected:
    // Runs the report with this answer to the drive question; the run stops
    // at the key pause, with the report on the screen.
    void show(char answer) {
        machine.start();
        // The drive question uses up this single key, so the pause finds none left and ScriptEnd
        // is thrown.
        machine.run->keyboard.press(machine::character_key(static_cast<std::uint8_t>(answer)));
        EXPECT_THROW(show_hardware(machine.console()), machine::ScriptEnd);
    }
    testing::ReportMachine machine;
};

TEST_F(HardwareReport, DefaultMachine) {
    // Clusters are 4 * 512 = 2,048 bytes: 10405 of them make 21,309,440 and the 2919 free ones
    // 5,978,112, which leaves 15,331,328 in use.
    machine.fix_c_drive({512, 4, 10405, 2919});
    show('1');
    // Values in yellow, labels in light cyan; the screen is cleared in the
    // report's colours.
    EXPECT_TRUE(testing::screen_is(
        machine.run->console->screen(),
        testing::default_hardware_screen({"", "No Expanded Memory Driver Loaded"}),
        testing::default_hardware_colours(), testing::hardware_report_key()));
}

// Counts of zero turn the figures into "no ..." texts. Of these only "no printer ports" is yellow;
// the others keep the label colour.
TEST_F(HardwareReport, MissingDevices) {
    machine.profile.bios.hard_disks = 0;
    machine.profile.bios.parallel_ports = 0;
    machine.profile.bios.serial_ports = 0;
    machine.profile.bios.monochrome = true;
    machine.profile.bios.floppy_drives = 1;
    // Two digits show that the number is right-aligned: 64k ends in the same column as 640k.
    machine.profile.bios.memory_kb = 64;
    show('0');
    EXPECT_TRUE(testing::screen_is(
        machine.run->console->screen(),
        {
            "",
            "   System memory.............   64k ram        Floppy disk drives........ 1",
            "",
            "no hard disk                                   no printer ports",
            "",
            "no serial port                                 no game port",
            "",
            "   Video type................ monochrome       MS-DOS Version:    6. 22",
            "",
            "You have an Enhanced Keyboard          How many logical drives do you have ?",
            "",
            "",
            "No Expanded Memory Driver Loaded",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "                            Press a key to continue",
        },
        testing::ColourMap('c')
            .at(2, 30, "yyyyyyyyyy")
            .at(2, 74, "yyy")
            .at(4, 48, 16, 'y')
            .at(8, 30, "yyyyyyyyyyy")
            .at(8, 66, "yyyyyy")
            .at(10, 13, "yyyyyyyy")
            .at(10, 76, "B"),
        testing::hardware_report_key()));
}

TEST_F(HardwareReport, GamePortAndOlderDos) {
    machine.profile.bios.game_port = true;
    machine.profile.dos.version = "3.30";
    show('0');
    EXPECT_EQ(machine.line(6),
              row_of({{4, "RS-232C serial ports...... 2"}, {48, "Game or joy stick ports... 1"}}));
    // The label fills columns 48 to 73, so the count stands at column 75.
    EXPECT_EQ(machine.foreground(6, 75), yellow);
    EXPECT_EQ(machine.line(8).substr(47), "MS-DOS Version:    3. 30");
}

TEST_F(HardwareReport, StandardKeyboard) {
    machine.profile.bios.enhanced_keyboard = false;
    show('0');
    EXPECT_EQ(machine.line(10), row_of({{4, "You have a Standard Keyboard"},
                                        {40, "How many logical drives do you have ?"}}));
    // "Standard" fills columns 15 to 22; column 23 is the blank after it, where the label colour
    // is back.
    EXPECT_EQ(machine.foreground(10, 15), yellow);
    EXPECT_EQ(machine.foreground(10, 23), light_cyan);
}

TEST_F(HardwareReport, EnhancedKeyboardWithAShiftKeyHeldIsNotRecognised) {
    // The test compares the whole AX with the shift flags, so a set extended
    // flag in AH makes it fail.
    machine.start();
    // show() would build a new machine and lose this byte, so its steps are written out with the
    // poke in between.
    machine.console().poke_byte(0x40, 0x18, 0x01);  // left Ctrl held
    machine.run->keyboard.press(machine::character_key('0'));
    EXPECT_THROW(show_hardware(machine.console()), machine::ScriptEnd);
    EXPECT_EQ(machine.line(10).substr(0, 31), "   You have a Standard Keyboard");
}

TEST_F(HardwareReport, AnswersThatAskForNoDrive) {
    for (const char answer : {'0', '\r', 'x'}) {
        SCOPED_TRACE(answer);
        show(answer);
        EXPECT_EQ(machine.line(12), "");
        EXPECT_EQ(machine.line(13), "No Expanded Memory Driver Loaded");
    }
}

// Answer 2 lists drives 3 and 4, so the expanded memory text starts at row 15, one row lower than
// with drive C: alone.
TEST_F(HardwareReport, TwoDrivesThenTheExpandedMemory) {
    machine.fix_c_drive({512, 4, 10405, 2919});
    machine.add_drive('D', {512, 8, 100, 50});
    machine.profile.ems = machine::EmsProfile{"4.0", 0, 64, 1024};
    show('2');
    EXPECT_EQ(machine.line(12).substr(0, 9), "Drive C: ");
    EXPECT_EQ(machine.line(13).substr(0, 9), "Drive D: ");
    EXPECT_EQ(machine.line(14), "");
    EXPECT_EQ(machine.line(15).substr(0, 25), "Expanded Memory Available");
    EXPECT_EQ(machine.line(18), "");
}

TEST_F(HardwareReport, AnswerNineEndsTheProgramAtDriveNine) {
    machine.fix_c_drive({512, 8, 100, 50});
    // Answer 9 asks for drives 3 to 11. I: is drive 9 and exists here, so the failure comes from
    // the number being above 8 and not from a missing drive.
    for (const char letter : {'D', 'E', 'F', 'G', 'H', 'I'})
        machine.add_drive(letter, {512, 8, 100, 50});
    machine.start();
    machine.run->keyboard.press(machine::character_key('9'));
    EXPECT_THROW(show_hardware(machine.console()), console::ProgramFailure);
    for (int row = 12; row <= 17; ++row)
        EXPECT_EQ(machine.line(row).substr(0, 9),
                  std::string("Drive ") + static_cast<char>('C' + row - 12) + ": ");
    EXPECT_EQ(machine.line(18), "");
    EXPECT_EQ(machine.line(19), "ERROR: Invalid Drive Number (RANGE: 0 thru 8)");
    EXPECT_EQ(machine.line(20), "");
    EXPECT_EQ(machine.line(25), "") << "no key pause";
}

// Answer 3 asks for C:, D: and E:, but the machine has no D:. The row of C: stays on the screen,
// and the message differs from the one for a number out of range.
TEST_F(HardwareReport, UnknownDriveEndsTheProgram) {
    machine.fix_c_drive({512, 8, 100, 50});
    machine.start();
    machine.run->keyboard.press(machine::character_key('3'));
    EXPECT_THROW(show_hardware(machine.console()), console::ProgramFailure);
    EXPECT_EQ(machine.line(12).substr(0, 9), "Drive C: ");
    EXPECT_EQ(machine.line(13), "");
    EXPECT_EQ(machine.line(14), "ERROR: Invalid Drive Specification");
    EXPECT_EQ(machine.line(15), "");
}

TEST_F(HardwareReport, KeyPauseGivesBackAClearedScreen) {
    machine.start();
    machine.run->keyboard.press(machine::character_key('0'));
    // A second key lets the pause finish, so show_hardware returns normally instead of ending in
    // ScriptEnd.
    machine.run->keyboard.press(machine::character_key(' '));
    show_hardware(machine.console());
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(machine.line(row), "") << row;
}

}  // namespace
}  // namespace tarno::info
