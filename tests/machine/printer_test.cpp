/*
 * Prints into sinks built from real files and devices, and checks either the text that lands there
 * or the DosError carried by the DosFailure that print throws. The error tells the cases apart:
 * device_timeout for a missing port or a pipe that takes nothing, device_fault for a sink that
 * cannot be opened, out_of_paper for one without room. In the failing tests FAIL stands behind the
 * print, so a print that returns normally fails the test too.
 */
#include "machine/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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

// A named pipe without a reader, or one whose reader takes nothing more: the
// printer does not answer, and the program does not wait for it.
TEST(PrinterTest, ANamedPipeThatTakesNothingTimesOut) {
    testing::TempFolder folder;
    const std::filesystem::path pipe = folder.path() / "lpt1.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    Printer printer(pipe);
    for (const bool reader : {false, true}) {
        SCOPED_TRACE(reader);
        // Opening the read end with O_NONBLOCK returns at once though no writer has the pipe open;
        // without it the test would hang here.
        const int reading = reader ? ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        try {
            // 78 characters plus CR LF are 80 bytes, so the loop offers up to 8,000,000 bytes,
            // enough to fill a pipe that nobody empties.
            for (int line = 0; line < 100000; ++line) printer.print(std::string(78, 'x') + "\r\n");
            FAIL() << "printed without a reader";
        } catch (const DosFailure& failure) {
            EXPECT_EQ(failure.error, DosError::device_timeout);
        }
        if (reading >= 0) ::close(reading);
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
    // On Linux, writing to /dev/full fails with ENOSPC, the error of a full disk.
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
