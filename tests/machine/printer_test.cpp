/*
 * Checks that Printer appends what it is given to a file or named pipe, and that each way of
 * failing reaches the caller as a DosFailure with the fitting DosError. Constructing a Printer
 * reports nothing in these tests; the failures come from print. The pipe tests are about time: a
 * sink that stays blocked must time out, while a slow one must still get every byte.
 */
#include "machine/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "machine/dos/dos_error.h"
#include "support/headless_run.h"

namespace tarno::machine {
namespace {

TEST(PrinterTest, AppendsToItsSinkCreatingItWhenMissing) {
    testing::TempFolder folder;
    Printer printer(folder.path() / "lpt1.txt");
    printer.print("first\r\n");
    printer.print("second\r\n");
    // Read while the printer still exists, so the text must be in the file when print returns.
    EXPECT_EQ(folder.read("lpt1.txt"), "first\r\nsecond\r\n");

    // A second printer on the same file continues after the existing text and does not truncate
    // it.
    Printer again(folder.path() / "lpt1.txt");
    again.print("third\r\n");
    EXPECT_EQ(folder.read("lpt1.txt"), "first\r\nsecond\r\nthird\r\n");
}

TEST(PrinterTest, AMachineWithoutAParallelPortTimesOut) {
    Printer printer(std::nullopt);
    // Caught by hand because the error code is checked, not just the exception's type.
    try {
        printer.print("x\r\n");
        FAIL() << "printed without a port";
    } catch (const DosFailure& failure) {
        EXPECT_EQ(failure.error, DosError::device_timeout);
    }
}

// A named pipe without a reader, or one whose reader takes nothing more for
// the time a printer may stay busy: the printer does not answer.
TEST(PrinterTest, ANamedPipeThatTakesNothingTimesOut) {
    testing::TempFolder folder;
    const std::filesystem::path pipe = folder.path() / "lpt1.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A short busy limit, since both rounds below wait until it runs out.
    Printer printer(pipe, real_host(), std::chrono::milliseconds(50));
    for (const bool reader : {false, true}) {
        SCOPED_TRACE(reader);
        // Without O_NONBLOCK this open would block until a writer appears. The reader then reads
        // nothing, so the pipe fills up.
        const int reading = reader ? ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        try {
            // Up to 8,000,000 bytes in lines of 80, far beyond a pipe's usual 64 KiB.
            for (int line = 0; line < 100000; ++line) printer.print(std::string(78, 'x') + "\r\n");
            FAIL() << "printed without a reader";
        } catch (const DosFailure& failure) {
            EXPECT_EQ(failure.error, DosError::device_timeout);
        }
        if (reading >= 0) ::close(reading);
    }
}

// A reader that takes the copy slowly, a kilobyte at a time with a pause
// between, and once a longer pause (still shorter than a busy printer's
// limit), gets all of it, in order: far more than the pipe holds.
TEST(PrinterTest, ANamedPipeReadSlowlyGetsTheWholeCopy) {
    testing::TempFolder folder;
    const std::filesystem::path pipe = folder.path() / "lpt1.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::string sent;
    // Numbered lines, 244,890 bytes in all, make a lost or swapped line visible.
    for (int line = 0; line < 3000; ++line)
        sent += "LINE " + std::to_string(line) + " " + std::string(70, 'x') + "\r\n";
    const int reading = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reading, 0);
    std::string received;
    // Shared by both threads, hence atomic; received is compared only after the join.
    std::atomic<bool> given_up = false;
    std::thread reader([&] {
        char buffer[1024];
        bool paused = false;
        while (received.size() < sent.size() && !given_up) {
            const ssize_t got = ::read(reading, buffer, sizeof buffer);
            // An empty pipe gives -1 and one without a writer gives 0; both just mean trying
            // again.
            if (got > 0) received.append(buffer, static_cast<std::size_t>(got));
            if (!paused && received.size() > sent.size() / 2) {
                paused = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    Printer printer(pipe);
    std::size_t line_start = 0;
    // An exception leaving this function with the thread unjoined would end the whole program.
    try {
        while (line_start < sent.size()) {
            const std::size_t line_end = sent.find('\n', line_start) + 1;
            printer.print(std::string_view(sent).substr(line_start, line_end - line_start));
            line_start = line_end;
        }
    } catch (const DosFailure&) {
        // Not FAIL, which would return before the join.
        ADD_FAILURE() << "printing stopped after " << line_start << " bytes";
        // Otherwise the reader would wait forever for the missing bytes.
        given_up = true;
    }
    reader.join();
    ::close(reading);
    EXPECT_EQ(received, sent);
}

TEST(PrinterTest, ASinkThatCannotBeOpenedIsADeviceFault) {
    testing::TempFolder folder;
    // A missing file is created, but a missing folder is not.
    Printer printer(folder.path() / "missing" / "lpt1.txt");
    try {
        printer.print("x\r\n");
        FAIL() << "printed into a missing folder";
    } catch (const DosFailure& failure) {
        EXPECT_EQ(failure.error, DosError::device_fault);
    }
}

TEST(PrinterTest, ASinkWithNoRoomIsOutOfPaper) {
    // On Linux this device opens normally and then refuses each write for lack of space.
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
