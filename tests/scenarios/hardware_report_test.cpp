// F4 pressed at the main menu: the whole hardware report screen for a machine
// with two drives and a LIM 4.0 manager, and the way back to the menu.

#include <gtest/gtest.h>

#include <string>

#include "app/run_session.h"
#include "info/hardware_screen.h"
#include "info/report_machine.h"
#include "machine/devices/run_end.h"
#include "support/colour_map.h"
#include "support/screen_picture.h"

namespace tarno {
namespace {

// Runs a whole session on a made-up machine, from the title screen through the main menu into the
// hardware report. The constructor sets up the drives, the expanded memory and a twenty-slot menu
// file, then queues the keys that lead to the report's question about logical drives. Each test
// queues its own keys behind those, runs until the script is used up, and inspects the screen as
// it stood at that moment. The keys must therefore all be queued before the run starts.
class HardwareReportScenario : public ::testing::Test {
protected:
    HardwareReportScenario() {
        // The capacities in the report follow from these figures: 512 * 4 * 10405 = 21,309,440
        // bytes in all and 512 * 4 * 2919 = 5,978,112 available, which leaves 15,331,328 in use.
        machine.fix_c_drive({512, 4, 10405, 2919});
        // With clusters twice as large and about half as many, D: comes to 512 * 8 * 5202 =
        // 21,307,392 bytes, close to C: but different, so mixed-up drives would show.
        machine.add_drive('D', {512, 8, 5202, 1459});
        // The 64 pages of 16K make up the 1 megabyte that the report gives as total expanded
        // memory.
        machine.profile.ems = machine::EmsProfile{"4.0", 0, 64, 1024};
        machine.start();
        std::string menu;
        for (int n = 1; n <= 20; ++n) menu += "Slot " + std::to_string(n) + "\r\n";
        machine.folder.write("bootmenu.cfg", menu);
        keyboard().press(machine::character_key(' '));  // leaves the title screen
        keyboard().press(machine::function_key(4));
    }
    machine::HeadlessKeyboard& keyboard() { return machine.run->keyboard; }
    // The session does not return in these tests: it asks for a key when none is left, and the
    // ScriptEnd thrown there stops it with the screen intact.
    void run_until_the_script_ends() {
        EXPECT_THROW(app::run_session(machine.console()), machine::ScriptEnd);
    }
    std::uint8_t attribute(int row, int column) const {
        return machine.run->cell(row, column).attribute;
    }

    testing::ReportMachine machine;
};

TEST_F(HardwareReportScenario, WholeScreenForTwoDrives) {
    keyboard().press(machine::character_key('2'));
    run_until_the_script_ends();  // at the key pause
    // Values in yellow, labels in light cyan, all on blue.
    EXPECT_TRUE(testing::screen_is(
        machine.run->console->screen(),
        testing::default_hardware_screen({
            "Drive D: Capacity =  21,307,392  In Use  =  15,331,328  Available =   5,976,064",
            "",
            "Expanded Memory Available            Extended Memory Driver Status: FUNCTIONAL",
            "LIM Version 4.0 Driver Installed     Total 16K Pages Available:  64",
            "Total Expanded Memory:  1 Megabytes  Raw Expanded Memory Page Size:  16 K",
        }),
        testing::default_hardware_colours()
            .at(13, 1, "yyyyyyyyy")
            .at(15, 1, 25, 'y')
            .at(15, 69, "yyyyyyyyyy")
            .at(16, 13, "yyy")
            .at(16, 65, "yyyy")
            .at(17, 24, "yyy")
            .at(17, 69, "yyyy"),
        testing::hardware_report_key()));
}

TEST_F(HardwareReportScenario, KeyPauseGoesBackToTheMainMenu) {
    // The first key answers the drive question and the second ends the key pause. The script then
    // runs out at the menu instead of inside the report.
    keyboard().press(machine::character_key('0'));
    keyboard().press(machine::character_key(' '));
    run_until_the_script_ends();  // idle at the rebuilt menu
    EXPECT_EQ(machine.run->text(10, 5, 5), "  1) ");
    // Column 7 holds the digit of "  1) ", which starts at column 5. Its blinking marks the
    // selected slot.
    EXPECT_TRUE(machine::blinks(attribute(10, 7))) << "slot 1 selected";
}

// The arrow is pressed where the question expects a digit. Had it counted as the answer, the '1'
// behind it would have gone to the key pause and the report would have been left.
TEST_F(HardwareReportScenario, ArrowKeyDuringTheQuestionDoesNotAnswerIt) {
    keyboard().press(machine::extended_key(machine::scan::down, true));
    keyboard().press(machine::character_key('1'));
    run_until_the_script_ends();
    // The arrow's handler moved the selection, drawing two entries over the
    // report, and the question went on waiting.
    EXPECT_EQ(machine.run->text(11, 5, 5), "  2) ");
    // The selection has gone from slot 1 to slot 2, one row further down, so the menu handled the
    // arrow even though the report was showing.
    EXPECT_TRUE(machine::blinks(attribute(11, 7)));
    EXPECT_EQ(machine.line(12).substr(0, 9), "Drive C: ");
    // The answer 1 gives a line for C: alone. Row 13, which holds D: when the answer is 2, is the
    // blank separator here.
    EXPECT_EQ(machine.line(13), "");
    // With one drive line fewer, the expanded memory section moves up from row 15 to row 14, which
    // confirms that the '1' was taken as the number of drives.
    EXPECT_EQ(machine.line(14).substr(0, 25), "Expanded Memory Available");
}

}  // namespace
}  // namespace tarno
