// The expanded memory lines: the driver check, the four manager calls and
// their error lines.

#include "info/expanded_memory_report.h"

#include <gtest/gtest.h>

#include "info/interrupts.h"
#include "report_machine.h"
#include "support/screen_picture.h"

namespace tarno::info {
namespace {

using console::colour::blue;
using console::colour::light_cyan;
using console::colour::yellow;

TEST(ExpandedMemoryFigures, VersionText) {
    const std::pair<std::uint16_t, const char*> cases[] = {
        {0x0040, "4.0"}, {0x0032, "3.2"}, {0x0009, "9.9"}, {0x8440, "8.0"}, {0x0000, "0.0"},
    };
    for (const auto& [ax, text] : cases) EXPECT_EQ(ems_version_text(ax), text) << ax;
}

// Reading stops at the first character that cannot continue the number, so 12.25x is 12.25. Text
// that does not begin with a digit counts as 0, even .5. The last check matters to the report,
// which asks for the raw page size only from version 4.0 on.
TEST(ExpandedMemoryFigures, VersionValue) {
    EXPECT_DOUBLE_EQ(version_value("4.0"), 4.0);
    EXPECT_DOUBLE_EQ(version_value("3.2"), 3.2);
    EXPECT_DOUBLE_EQ(version_value("8.0"), 8.0);
    EXPECT_DOUBLE_EQ(version_value("12.25x"), 12.25);
    EXPECT_DOUBLE_EQ(version_value("7"), 7.0);
    EXPECT_DOUBLE_EQ(version_value("A.0"), 0.0);
    EXPECT_DOUBLE_EQ(version_value(".5"), 0.0);
    EXPECT_LT(version_value("3.9"), 4.0);
}

// Both functions divide by 64 and drop the remainder. 64 pages of 16 KB make a megabyte, so 100
// pages give 1. Raw page sizes come in 16-byte paragraphs, 64 to the kilobyte, so 1024 give 16.
// The 65535 cases require unsigned arithmetic.
TEST(ExpandedMemoryFigures, MegabytesAndRawPageSize) {
    EXPECT_EQ(total_megabytes(2048), 32u);
    EXPECT_EQ(total_megabytes(100), 1u);
    EXPECT_EQ(total_megabytes(63), 0u);
    EXPECT_EQ(total_megabytes(65535), 1023u);
    EXPECT_EQ(raw_page_kilobytes(1024), 16u);
    EXPECT_EQ(raw_page_kilobytes(63), 0u);
    EXPECT_EQ(raw_page_kilobytes(65535), 1023u);
}

// The manager's profile has to be in place before start(), so the overload taking one stores it
// first and then runs the plain show(). Its fields are the version, a status code, the page count
// and the raw page size in paragraphs.
class ExpandedMemoryReport : public ::testing::Test {
protected:
    void show(machine::EmsProfile ems) {
        machine.profile.ems = ems;
        show();
    }
    void show() {
        machine.start();
        show_expanded_memory(machine.console());
    }
    testing::ReportMachine machine;
};

// The profile is left untouched here, so by default the machine has no manager and the report is a
// single line.
TEST_F(ExpandedMemoryReport, WithoutManager) {
    show();
    EXPECT_EQ(machine.line(1), "No Expanded Memory Driver Loaded");
    EXPECT_EQ(machine.foreground(1, 1), light_cyan);
    EXPECT_EQ(machine.line(2), "");
    EXPECT_EQ(machine.console().cursor_row(), 2);
}

TEST_F(ExpandedMemoryReport, SignatureIsComparedWithCase) {
    machine.profile.ems = machine::EmsProfile{"4.0", 0, 64, 1024};
    machine.start();
    console::RegisterBlock registers;
    // DOS answers this call with the handler's segment in ES, and the driver's header lies at the
    // start of that segment.
    registers.ax = dos_ems_vector_call;
    const auto segment =
        static_cast<std::uint16_t>(machine.console().call_interrupt(dos_interrupt, registers).es);
    // Offset 0Ah holds the device name in a DOS driver header. One lower-case letter over its
    // first byte is enough for the report to treat the driver as absent, although the manager is
    // still loaded.
    machine.console().poke_byte(segment, 0x0A, 'e');
    show_expanded_memory(machine.console());
    EXPECT_EQ(machine.line(1), "No Expanded Memory Driver Loaded");
}

// 64 pages come out as 1 megabyte and 1024 paragraphs as 16 K. The second picture gives the colour
// of each position by letter: figures are yellow, while units such as the final K keep the label
// colour.
TEST_F(ExpandedMemoryReport, WorkingLim40Manager) {
    show({"4.0", 0, 64, 1024});
    // The figures in yellow.
    EXPECT_TRUE(testing::screen_is(
        machine.run->console->screen(),
        {
            "Expanded Memory Available            Extended Memory Driver Status: FUNCTIONAL",
            "LIM Version 4.0 Driver Installed     Total 16K Pages Available:  64",
            "Total Expanded Memory:  1 Megabytes  Raw Expanded Memory Page Size:  16 K",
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
        },
        {
            "yyyyyyyyyyyyyyyyyyyyyyyyycccccccccccccccccccccccccccccccccccccccccccyyyyyyyyyy",
            "ccccccccccccyyycccccccccccccccccccccccccccccccccccccccccccccccccyyyy",
            "cccccccccccccccccccccccyyyccccccccccccccccccccccccccccccccccccccccccyyyyc",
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
        },
        {{'c', machine::make_attribute(light_cyan, blue, false)},
         {'y', machine::make_attribute(yellow, blue, false)}}));
}

// 2048 pages of 16 KB are 32 megabytes, and 512 paragraphs are 8 KB. The two-digit megabyte figure
// takes one of the filler blanks, so the right-hand text still begins in column 38.
TEST_F(ExpandedMemoryReport, FiguresOfTheManager) {
    show({"4.0", 0, 2048, 512});
    EXPECT_EQ(machine.line(2),
              "LIM Version 4.0 Driver Installed     Total 16K Pages Available:  2048");
    EXPECT_EQ(machine.line(3),
              "Total Expanded Memory:  32 Megabytes Raw Expanded Memory Page Size:  8 K");
}

// The profile's 512 paragraphs would print as 8 K if they were asked for. The 16 shown instead is
// part of the label text, hence light cyan in column 69.
TEST_F(ExpandedMemoryReport, OlderManagerIsNotAskedForItsRawPageSize) {
    // A 3.2 manager would fail the hardware configuration call.
    show({"3.2", 0, 100, 512});
    EXPECT_EQ(machine.line(2),
              "LIM Version 3.2 Driver Installed     Total 16K Pages Available:  100");
    EXPECT_EQ(machine.line(3),
              "Total Expanded Memory:  1 Megabytes  Raw Expanded Memory Page Size: 16 K");
    EXPECT_EQ(machine.foreground(3, 69), light_cyan);
    EXPECT_EQ(machine.line(4), "");
}

// Status 84h arrives in the high byte of AX, and 8400h read as a signed number is 33792 - 65536 =
// -31744. The version call gets no error line: its answer is turned into text all the same and
// reads 8.0. As that is not below 4.0, the raw page size is still requested and fails too. Without
// a page count there is no line for total memory.
TEST_F(ExpandedMemoryReport, FailingManagerShowsEveryErrorWithItsCode) {
    show({"4.0", 0x84, 2048, 1024});
    // NON-FUNCTIONAL is a label.
    EXPECT_TRUE(testing::screen_is(
        machine.run->console->screen(),
        {
            "Expanded Memory Available",
            "Extended Memory Driver Status: NON-FUNCTIONAL",
            "Error Code: -31744",
            "LIM Version 8.0 Driver Installed     Error Determining # of Memory Pages",
            "Error Code: -31744",
            "                                     Error in determining Raw Page Size.",
            "Error Code: -31744",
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
            "",
            "",
            "",
            "",
            "",
            "",
            "",
        },
        {
            "yyyyyyyyyyyyyyyyyyyyyyyyycccccccccccc",
            "ccccccccccccccccccccccccccccccccccccccccccccc",
            "ccccccccccccccccccc",
            "ccccccccccccyyyccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
            "ccccccccccccccccccc",
            "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
            "ccccccccccccccccccc",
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
            "",
            "",
            "",
            "",
            "",
            "",
            "",
        },
        {{'c', machine::make_attribute(light_cyan, blue, false)},
         {'y', machine::make_attribute(yellow, blue, false)}}));
}

}  // namespace
}  // namespace tarno::info
