#include "machine/printer.h"

#include <gtest/gtest.h>

#include "machine/dos/dos_error.h"
#include "support/headless_run.h"

namespace tarno::machine {
namespace {

TEST(PrinterTest, AppendsToItsSinkCreatingItWhenMissing) {
    testing::TempFolder folder;
    Printer printer(folder.path() / "lpt1.txt");
    printer.print("first\r\n");
    printer.print("second\r\n");
    EXPECT_EQ(folder.read("lpt1.txt"), "first\r\nsecond\r\n");

    Printer again(folder.path() / "lpt1.txt");
    again.print("third\r\n");
    EXPECT_EQ(folder.read("lpt1.txt"), "first\r\nsecond\r\nthird\r\n");
}

TEST(PrinterTest, AMachineWithoutAParallelPortTimesOut) {
    Printer printer(std::nullopt);
    try {
        printer.print("x\r\n");
        FAIL() << "printed without a port";
    } catch (const DosFailure& failure) {
        EXPECT_EQ(failure.error, DosError::device_timeout);
    }
}

TEST(PrinterTest, ASinkThatCannotBeOpenedIsADeviceFault) {
    testing::TempFolder folder;
    Printer printer(folder.path() / "missing" / "lpt1.txt");
    try {
        printer.print("x\r\n");
        FAIL() << "printed into a missing folder";
    } catch (const DosFailure& failure) {
        EXPECT_EQ(failure.error, DosError::device_fault);
    }
}

TEST(PrinterTest, ASinkWithNoRoomIsOutOfPaper) {
    Printer printer("/dev/full");
    try {
        printer.print("x\r\n");
        FAIL() << "printed into a full device";
    } catch (const DosFailure& failure) {
        EXPECT_EQ(failure.error, DosError::out_of_paper);
    }
}

}  // namespace
}  // namespace tarno::machine
