// The capacity line of one drive and the two drive-number errors.

#include "info/drive_capacity_report.h"

#include <gtest/gtest.h>

#include "console/run_end.h"
#include "report_machine.h"

namespace tarno::info {
namespace {

using console::colour::light_cyan;
using console::colour::yellow;

// Capacity is sectors per cluster times bytes per sector times total clusters, availability uses
// the free clusters instead, and use is the difference. For the first case 4 * 512 * 10405 =
// 21,309,440 and 4 * 512 * 2919 = 5,978,112, leaving 15,331,328. The last case needs more than 32
// bits, and counts such as 40000 have to be read as unsigned.
TEST(DriveCapacity, ProductsOfTheFreeSpaceAnswer) {
    struct Case {
        const char* name;
        std::uint16_t sectors_per_cluster, free_clusters, bytes_per_sector, total_clusters;
        DriveCapacity expected;
    };
    const Case cases[] = {
        {"a 20 MB disk", 4, 2919, 512, 10405, {21'309'440, 15'331'328, 5'978'112}},
        {"64-sector clusters", 64, 1000, 512, 65000, {2'129'920'000, 2'097'152'000, 32'768'000}},
        {"clusters above 32767", 8, 40000, 512, 40000, {163'840'000, 0, 163'840'000}},
        {"no free clusters", 8, 0, 512, 40000, {163'840'000, 163'840'000, 0}},
        {"beyond 32 bits",
         65534,
         65535,
         65535,
         65535,
         {281'457'797'169'150, 0, 281'457'797'169'150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        console::RegisterBlock answer;
        // The registers are laid out as DOS returns them from its free space call. DOS reports an
        // invalid drive as FFFFh in AX, so 65534 is the largest sector count that is still an
        // answer.
        answer.ax = c.sectors_per_cluster;
        answer.bx = c.free_clusters;
        answer.cx = c.bytes_per_sector;
        answer.dx = c.total_clusters;
        const DriveCapacity drive = drive_capacity(answer);
        EXPECT_EQ(drive.capacity, c.expected.capacity);
        EXPECT_EQ(drive.in_use, c.expected.in_use);
        EXPECT_EQ(drive.available, c.expected.available);
    }
}

// The drive is described as bytes per sector, sectors per cluster, total clusters and free
// clusters, and is added before start(). The yellow part is the nine columns of "Drive C: ",
// including its trailing blank.
TEST(DriveCapacityReport, LineOfDriveC) {
    testing::ReportMachine machine;
    machine.fix_c_drive({512, 4, 10405, 2919});
    machine.start();
    show_drive_capacity(machine.console(), 3);
    EXPECT_EQ(machine.line(1),
              "Drive C: Capacity =  21,309,440  In Use  =  15,331,328  Available =   5,978,112");
    EXPECT_EQ(machine.line(1).size(), 79u);
    for (int column = 1; column <= 9; ++column) EXPECT_EQ(machine.foreground(1, column), yellow);
    for (int column = 10; column <= 79; ++column)
        EXPECT_EQ(machine.foreground(1, column), light_cyan) << column;
    EXPECT_EQ(machine.console().cursor_row(), 2);
    EXPECT_EQ(machine.console().cursor_column(), 1);
}

// A figure has 11 columns, and 2,129,920,000 needs 13, so it is printed whole behind a percent
// sign. Two such figures stretch the line from 79 to 85 characters, and the last five land in row
// 2.
TEST(DriveCapacityReport, FiguresThatOverflowTheFieldGetAPercentSign) {
    testing::ReportMachine machine;
    machine.add_drive('D', {512, 64, 65000, 0});
    machine.start();
    show_drive_capacity(machine.console(), 4);
    // Printed without the fit rule, the line runs on over column 80.
    EXPECT_EQ(
        machine.run->row_text(1) + machine.line(2),
        "Drive D: Capacity = %2,129,920,000  In Use  = %2,129,920,000  Available =           0");
    EXPECT_EQ(machine.console().cursor_row(), 3);
}

// Number 0 selects the default drive, so the figures carry no drive letter. 163,840,000 fills the
// 11 columns exactly and needs no percent sign.
TEST(DriveCapacityReport, DefaultDriveHasARowOfItsOwn) {
    testing::ReportMachine machine;
    machine.fix_c_drive({512, 8, 40000, 40000});
    machine.start();
    show_drive_capacity(machine.console(), 0);
    EXPECT_EQ(machine.line(1), "** Default drive number used **");
    EXPECT_EQ(machine.foreground(1, 1), light_cyan);
    EXPECT_EQ(machine.line(2),
              "Capacity = 163,840,000  In Use  =           0  Available = 163,840,000");
}

// Eight is the highest number accepted, and counting from A as 1 it names drive H.
TEST(DriveCapacityReport, DriveEightIsAskedOfDos) {
    testing::ReportMachine machine;
    machine.add_drive('H', {512, 8, 100, 50});
    machine.start();
    show_drive_capacity(machine.console(), 8);
    EXPECT_EQ(machine.line(1),
              "Drive H: Capacity =     409,600  In Use  =     204,800  Available =     204,800");
}

// The range is tested before the drive is looked up, which is why 9 gets the range message even
// with I: present. Number 4 passes the range and fails at the lookup.
TEST(DriveCapacityReport, DriveNumberErrorsEndTheProgram) {
    struct Case {
        const char* name;
        std::int16_t drive_number;
        const char* message;
    };
    const Case cases[] = {
        // I: is mapped, so only the range check can refuse drive 9.
        {"above the range", 9, "ERROR: Invalid Drive Number (RANGE: 0 thru 8)"},
        {"below the range", -1, "ERROR: Invalid Drive Number (RANGE: 0 thru 8)"},
        {"far above", 300, "ERROR: Invalid Drive Number (RANGE: 0 thru 8)"},
        {"unmapped drive", 4, "ERROR: Invalid Drive Specification"},
        {"no floppy folder", 1, "ERROR: Invalid Drive Specification"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ReportMachine machine;
        machine.add_drive('I', {512, 8, 100, 50});
        machine.start();
        machine.console().place_cursor(12, 1);
        try {
            show_drive_capacity(machine.console(), c.drive_number);
            // Reached only if no exception is thrown. A bare EXPECT_THROW would not give access to
            // the message compared below.
            ADD_FAILURE() << "the run goes on";
        } catch (const console::ProgramFailure& failure) {
            EXPECT_EQ(failure.message, c.message);  // the line on standard error
        }
        // The error is set off by a blank row on each side: from row 12 the message goes to row 13
        // and the cursor ends in row 15.
        EXPECT_EQ(machine.line(12), "");
        EXPECT_EQ(machine.line(13), c.message);
        EXPECT_EQ(machine.foreground(13, 1), light_cyan);
        EXPECT_EQ(machine.line(14), "");
        EXPECT_EQ(machine.console().cursor_row(), 15);
    }
}

}  // namespace
}  // namespace tarno::info
