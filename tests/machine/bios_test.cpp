/*
 * Checks the emulated BIOS from three sides: the bytes it lays in low memory, the registers its
 * interrupts give back, and the machine code it executes. Each test first alters the profile if it
 * needs to, then calls start(), which builds the drives and the BIOS from it; later changes to the
 * profile are not what these tests rely on. After that, memory is read and written through peek
 * and poke, and registers go in and come out by way of interrupt(). The table-driven tests share
 * the same fixture and add a parameter to it.
 */
#include "machine/bios.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include "machine/devices/run_end.h"
#include "support/headless_run.h"

namespace tarno::machine {
namespace {

namespace fs = std::filesystem;

// A BIOS over a profile built from the default machine on a temporary C:.
class BiosTest : public ::testing::Test {
protected:
    BiosTest() : profile(default_profile(c_drive.path())) {}

    Bios& start() {
        drives = std::make_unique<Drives>(profile.drives, profile.dos.current_directory);
        bios = std::make_unique<Bios>(profile, *drives);
        return *bios;
    }
    // Words are stored low byte first: 61h at 40:10 and 44h at 40:11 read as 4461h.
    std::uint16_t peek_word(std::uint16_t segment, std::uint16_t offset) const {
        return static_cast<std::uint16_t>(bios->peek(segment, offset) |
                                          bios->peek(segment, offset + 1) << 8);
    }
    Registers call(int number, std::uint16_t ax) {
        Registers in;
        in.ax = ax;
        return bios->interrupt(number, in);
    }

    // The order of these members matters: the profile is built from the folder's path, and the
    // BIOS is built on the drives, so it has to be destroyed before them.
    testing::TempFolder c_drive;
    Profile profile;
    std::unique_ptr<Drives> drives;
    std::unique_ptr<Bios> bios;
};

// What the hardware report reads back from the BIOS data area.
struct Hardware {
    // The tables below fill these by position, so a change of order here would silently move their
    // numbers to other figures.
    int memory_kb, floppy_drives, hard_disks, parallel_ports, serial_ports, game_ports;
    bool monochrome;
};

struct DataAreaCase {
    const char* name;
    std::function<void(BiosProfile&)> change;
    Hardware expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. It makes a failure show the case's name instead of the object's raw bytes.
void PrintTo(const DataAreaCase& c, std::ostream* out) {
    *out << c.name;
}

class DataAreaTest : public BiosTest, public ::testing::WithParamInterface<DataAreaCase> {};

// Repeats the report's own arithmetic on the bytes the BIOS wrote. For the default machine they
// are 61h and 44h: 61h has 1 in its top two bits, so 1 + 1 = 2 floppies, and only one of the two
// monochrome bits; 44h gives 1 printer, 4 / 2 = 2 serial ports and no game port.
TEST_P(DataAreaTest, DecodesAsTheHardwareReportReadsIt) {
    GetParam().change(profile.bios);
    start();
    const int equipment_low = bios->peek(0x40, 0x10);
    const int equipment_high = bios->peek(0x40, 0x11);
    const Hardware& expected = GetParam().expected;
    EXPECT_EQ(bios->peek(0x40, 0x13) + 256 * bios->peek(0x40, 0x14), expected.memory_kb);
    EXPECT_EQ((equipment_low & 0xC0) / 64 + 1, expected.floppy_drives);
    EXPECT_EQ((equipment_low & 0x30) == 0x30, expected.monochrome);
    EXPECT_EQ(bios->peek(0x40, 0x75), expected.hard_disks);
    EXPECT_EQ((equipment_high & 0xC0) / 64, expected.parallel_ports);
    EXPECT_EQ((equipment_high & 0x0E) / 2, expected.serial_ports);
    EXPECT_EQ((equipment_high & 0x10) / 16, expected.game_ports);
    EXPECT_EQ(equipment_low & 0x01, 1) << "floppy drives installed";
}

// "largest" fills each field to its limit: two bits hold 3, which means 4 floppies or 3 printers,
// three bits hold 7 serial ports and one byte holds 255 disks. The names become part of the test
// names, where GoogleTest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Profiles, DataAreaTest,
    ::testing::Values(DataAreaCase{"default", [](BiosProfile&) {}, {640, 2, 1, 1, 2, 0, false}},
                      DataAreaCase{"largest",
                                   [](BiosProfile& bios) {
                                       bios.floppy_drives = 4;
                                       bios.hard_disks = 255;
                                       bios.parallel_ports = 3;
                                       bios.serial_ports = 7;
                                       bios.game_port = true;
                                       bios.monochrome = true;
                                   },
                                   {640, 4, 255, 3, 7, 1, true}},
                      DataAreaCase{"smallest",
                                   [](BiosProfile& bios) {
                                       bios.memory_kb = 16;
                                       bios.floppy_drives = 1;
                                       bios.hard_disks = 0;
                                       bios.parallel_ports = 0;
                                       bios.serial_ports = 0;
                                   },
                                   {16, 1, 0, 0, 0, 0, false}},
                      DataAreaCase{"monochrome_only",
                                   [](BiosProfile& bios) {
                                       bios.monochrome = true;
                                       bios.memory_kb = 512;
                                   },
                                   {512, 2, 1, 1, 2, 0, true}}),
    [](const ::testing::TestParamInfo<DataAreaCase>& tested) { return tested.param.name; });

TEST_F(BiosTest, EquipmentWordIsWhatAPcSetsFor80ColumnColour) {
    start();
    EXPECT_EQ(peek_word(0x40, 0x10), 0x4461);  // 1 printer, 2 serial, 80x25 colour, 2 floppies
    EXPECT_EQ(peek_word(0x40, 0x13), 640);
    EXPECT_EQ(peek_word(0x40, 0x72), 0) << "no warm-boot flag before a restart";
}

// The text is split at the point into two plain numbers, major in AL and minor in AH, so "3.30"
// comes back as 1E03h.
TEST_F(BiosTest, DosVersion) {
    profile.dos.version = "3.30";
    start();
    const Registers out = call(0x21, 0x3000);
    EXPECT_EQ(out.ax & 0xFF, 3);
    EXPECT_EQ(out.ax >> 8, 30);
}

// AL is the byte at 40:17 and AH comes from 40:18. While AH is 0, the whole AX equals the byte at
// 40:17, and that equality is how the report recognises an enhanced keyboard.
TEST_F(BiosTest, EnhancedKeyboardAnswersItsShiftFlags) {
    start();
    EXPECT_EQ(call(0x16, 0x1200).ax, bios->peek(0x40, 0x17));
    bios->poke(0x40, 0x17, 0x60);  // Caps Lock and Num Lock on
    EXPECT_EQ(call(0x16, 0x1200).ax, 0x60);
    bios->poke(0x40, 0x18, 0x01);  // left Ctrl held
    EXPECT_EQ(call(0x16, 0x1200).ax, 0x0160);
}

TEST_F(BiosTest, StandardKeyboardHasNoExtendedShiftStatus) {
    profile.bios.enhanced_keyboard = false;
    start();
    // The call leaves AX as it was, and 1200h can never equal a one-byte flag value.
    EXPECT_EQ(call(0x16, 0x1200).ax, 0x1200);
    EXPECT_NE(call(0x16, 0x1200).ax, bios->peek(0x40, 0x17));
}

// A vector takes four bytes at four times its number, offset word first and then the segment, each
// low byte first. Function 35h returns them in BX and ES.
TEST_F(BiosTest, VectorsComeFromTheVectorTable) {
    start();
    bios->poke(0, 0x21 * 4, 0x34);
    bios->poke(0, 0x21 * 4 + 1, 0x12);
    bios->poke(0, 0x21 * 4 + 2, 0x78);
    bios->poke(0, 0x21 * 4 + 3, 0x56);
    const Registers out = call(0x21, 0x3521);
    EXPECT_EQ(out.bx, 0x1234);
    EXPECT_EQ(out.es, 0x5678);
}

// Reads the eight bytes where a DOS device driver's header holds its name. Only the segment of the
// vector is used, never its offset.
std::string driver_name(const Bios& bios, std::uint16_t segment) {
    std::string name;
    for (std::uint16_t offset = 0x0A; offset <= 0x11; ++offset)
        name += static_cast<char>(bios.peek(segment, offset));
    return name;
}

TEST_F(BiosTest, WithoutManagerTheVectorIsEmptyAndCarriesNoDriverName) {
    start();
    const Registers vector = call(0x21, 0x3567);
    EXPECT_EQ(vector.es, 0);
    EXPECT_EQ(vector.bx, 0);
    EXPECT_NE(driver_name(*bios, vector.es), "EMMXXXX0");
    Registers in;
    in.ax = 0x4000;
    // A value other than zero in DX would show a call that clears or fills it.
    in.dx = 7;
    EXPECT_EQ(bios->interrupt(0x67, in), in);
}

TEST_F(BiosTest, ManagerAnswers) {
    profile.ems = EmsProfile{"4.0", 0, 2048, 1024};
    start();
    const Registers vector = call(0x21, 0x3567);
    EXPECT_EQ(driver_name(*bios, vector.es), "EMMXXXX0");
    EXPECT_EQ(call(0x67, 0x4000).ax, 0x0000);
    // The version comes back with one decimal digit in each half of AL: "4.0" is 40h.
    EXPECT_EQ(call(0x67, 0x4600).ax, 0x0040);
    const Registers pages = call(0x67, 0x4200);
    EXPECT_EQ(pages.ax >> 8, 0);
    EXPECT_EQ(pages.dx, 2048);
    EXPECT_EQ(pages.bx, 2048);

    Registers in;
    in.ax = 0x5900;
    in.es = bios->program_data_segment();
    in.di = 0x0100;
    // The filler tells written bytes from untouched ones: the call must replace bytes 0 to 9, five
    // words, and leave byte 10 alone.
    for (std::uint16_t i = 0; i < 12; ++i) bios->poke(in.es, in.di + i, 0xAA);
    EXPECT_EQ(bios->interrupt(0x67, in).ax >> 8, 0);
    EXPECT_EQ(peek_word(in.es, in.di), 1024);
    for (std::uint16_t word = 1; word < 5; ++word)
        EXPECT_EQ(peek_word(in.es, static_cast<std::uint16_t>(in.di + 2 * word)), 0);
    EXPECT_EQ(bios->peek(in.es, in.di + 10), 0xAA) << "writes ten bytes only";
}

// The status goes into AH whatever the function. The version call still fills AL, hence 8440h,
// while the page count stays 0.
TEST_F(BiosTest, FailingManagerAnswersItsStatusToEveryCall) {
    profile.ems = EmsProfile{"4.0", 0x84, 2048, 1024};
    start();
    EXPECT_EQ(call(0x67, 0x4000).ax, 0x8400);
    EXPECT_EQ(call(0x67, 0x4600).ax, 0x8440);
    EXPECT_EQ(call(0x67, 0x4200).ax, 0x8400);
    EXPECT_EQ(call(0x67, 0x4200).dx, 0);
    Registers in;
    in.ax = 0x5900;
    in.es = bios->program_data_segment();
    EXPECT_EQ(bios->interrupt(0x67, in).ax, 0x8400);
    EXPECT_EQ(peek_word(in.es, 0), 0) << "the buffer is left alone";
}

// Function 59h belongs to version 4.0, so a 3.2 manager treats it as unknown and returns the
// registers unchanged.
TEST_F(BiosTest, OlderManagerHasNoHardwareConfiguration) {
    profile.ems = EmsProfile{"3.2", 0, 100, 1024};
    start();
    EXPECT_EQ(call(0x67, 0x4600).ax, 0x0032);
    Registers in;
    in.ax = 0x5900;
    in.es = bios->program_data_segment();
    EXPECT_EQ(bios->interrupt(0x67, in), in);
}

TEST_F(BiosTest, FreeSpace) {
    fs::create_directories(c_drive.path() / "d");
    profile.drives.push_back(
        DriveProfile{'D', c_drive.path() / "d", FreeSpace{512, 8, 5202, 1459}});
    start();
    Registers in;
    in.ax = 0x3600;
    in.dx = 4;  // D:
    const Registers fixed = bios->interrupt(0x21, in);
    EXPECT_EQ(fixed.ax, 8);
    EXPECT_EQ(fixed.bx, 1459);
    EXPECT_EQ(fixed.cx, 512);
    EXPECT_EQ(fixed.dx, 5202);

    // C: has no fixed figures, so its answers depend on the host and only their limits can be
    // checked.
    for (const std::uint16_t host_drive :
         std::initializer_list<std::uint16_t>{0, 3}) {  // the current drive, C:
        in.dx = host_drive;
        const Registers host = bios->interrupt(0x21, in);
        EXPECT_NE(host.ax, 0xFFFF);
        // Zero needs its own check, because it would pass the power-of-two test below: 0 & -1 is
        // 0. For real values, 8 & 7 is 0 but 6 & 5 is 4.
        EXPECT_GT(host.ax, 0);
        EXPECT_LE(host.ax, 64) << "clusters of at most 32 KB";
        EXPECT_EQ(host.ax & (host.ax - 1), 0) << "a power of two";
        EXPECT_EQ(host.cx, 512);
        EXPECT_LE(host.bx, host.dx);
    }
    // A: and B: are refused as well, although the default machine reports two floppy drives.
    for (const std::uint16_t unknown : std::initializer_list<std::uint16_t>{1, 2, 5, 8, 27, 255}) {
        in.dx = unknown;
        EXPECT_EQ(bios->interrupt(0x21, in).ax, 0xFFFF) << "drive " << unknown;
    }
}

TEST_F(BiosTest, UnknownInterruptsAndFunctionsLeaveTheRegisters) {
    start();
    // Different values in the registers make any change or swap visible.
    Registers in{0x4C00, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(bios->interrupt(0x21, in), in);
    in.ax = 0x0000;
    EXPECT_EQ(bios->interrupt(0x16, in), in);
    EXPECT_EQ(bios->interrupt(0x10, in), in);
    // Interrupt numbers end at 255, so 300 has no vector at all.
    EXPECT_EQ(bios->interrupt(300, in), in);
}

constexpr std::array<std::uint8_t, 16> restart_code = {
    0xB8, 0x40, 0x00, 0x8E, 0xD8, 0xC7, 0x06, 0x72, 0x00, 0x34, 0x12, 0xEA, 0x00, 0x00, 0xFF, 0xFF};

// The code goes to offset 0 of the program's data segment, which is why the tests execute from
// there.
template <std::size_t n>
void place(Bios& bios, const std::array<std::uint8_t, n>& code) {
    for (std::size_t i = 0; i < n; ++i)
        bios.poke(bios.program_data_segment(), static_cast<std::uint16_t>(i), code[i]);
}

TEST_F(BiosTest, RestartCodeSetsTheWarmBootFlagAndResets) {
    start();
    place(*bios, restart_code);
    // Reaching the reset entry is reported by an exception. The memory outlives it, so the flag
    // can still be read.
    EXPECT_THROW(bios->execute(bios->program_data_segment(), 0), ResetEntryReached);
    EXPECT_EQ(peek_word(0x40, 0x72), 0x1234);
}

TEST_F(BiosTest, RoutineThatReturnsComesBack) {
    start();
    place(*bios, std::array<std::uint8_t, 12>{0xB8, 0x40, 0x00, 0x8E, 0xD8, 0xC7, 0x06, 0x72, 0x00,
                                              0x34, 0x12, 0xCB});
    EXPECT_NO_THROW(bios->execute(bios->program_data_segment(), 0));
    EXPECT_EQ(peek_word(0x40, 0x72), 0x1234);
}

struct BadCode {
    const char* name;
    std::array<std::uint8_t, 5> bytes;
    std::string message_part;
};

void PrintTo(const BadCode& c, std::ostream* out) {
    *out << c.name;
}

class BadCodeTest : public BiosTest, public ::testing::WithParamInterface<BadCode> {};

TEST_P(BadCodeTest, ThrowsNamingTheInstruction) {
    start();
    place(*bios, GetParam().bytes);
    // A plain try block gives access to the message, which EXPECT_THROW would not. An exception of
    // a type other than logic_error escapes and fails the test.
    try {
        bios->execute(bios->program_data_segment(), 0);
        FAIL() << "the code ran to an end";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().message_part), std::string::npos)
            << error.what();
    }
}

// The address in a message is that of the instruction's first byte, so a fault after a three-byte
// instruction is at 0003. The last case shows that code which loops forever ends in an exception
// instead of hanging the run.
INSTANTIATE_TEST_SUITE_P(
    Code, BadCodeTest,
    ::testing::Values(
        BadCode{"nop", {0x90, 0, 0, 0, 0}, "unknown instruction 90 at 1000:0000"},
        BadCode{"after_a_known_one",
                {0xB8, 0x40, 0x00, 0x0F, 0},
                "unknown instruction 0F at 1000:0003"},
        BadCode{"mov_es", {0x8E, 0xC0, 0, 0, 0}, "unknown instruction 8E C0 at 1000:0000"},
        BadCode{"mov_indirect", {0xC7, 0x07, 0x34, 0x12, 0}, "unknown instruction C7 07"},
        BadCode{"jump_onto_itself", {0xEA, 0x00, 0x00, 0x00, 0x10}, "without ending"}),
    [](const ::testing::TestParamInfo<BadCode>& tested) { return tested.param.name; });

}  // namespace
}  // namespace tarno::machine
