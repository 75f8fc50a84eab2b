// Files in the machine folder that hold every byte value, NULs and terminal
// control sequences: shown on the menu, in F3's review and by F1, none of their
// bytes reaches the real terminal as a control: every one is drawn as its code
// page 437 glyph.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "support/headless_run.h"
#include "terminal/key_bytes.h"
#include "terminal/pty_run.h"

namespace tarno::testing {
namespace {

using std::chrono::milliseconds;

// Each hostile sequence is followed by a marker, so that the test sees where
// the file's bytes went.
const std::string sequences[] = {
    "\x1b[31mMARKA",     // a colour
    "\x1b]0;MARKB\x07",  // a window title
    "\x1b[2JMARKC",      // a clear screen
    "\x9b"
    "31mMARKD",  // CSI in its 8-bit form
    "\xc2\x9b"
    "31mMARKE",            // CSI as UTF-8
    "\x1bP+q\x1b\\MARKF",  // a terminal query
    std::string("\0\0MARKG", 7),
};

// Every byte value that keeps a line a line.
std::string every_byte() {
    std::string bytes;
    for (int value = 0; value < 256; ++value)
        if (value != '\r' && value != '\n' && value != ',' && value != '"' && value != 26)
            bytes += static_cast<char>(value);
    return bytes;
}

// The code points of the terminal's input, decoded as UTF-8; a byte that is
// no UTF-8 comes as itself.
std::u32string code_points(const std::string& bytes) {
    std::u32string points;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        const int length = byte < 0x80       ? 1
                           : byte >> 5 == 6  ? 2
                           : byte >> 4 == 14 ? 3
                           : byte >> 3 == 30 ? 4
                                             : 0;
        if (length <= 1 || i + static_cast<std::size_t>(length) > bytes.size()) {
            points += byte;
            ++i;
            continue;
        }
        char32_t point = byte & (0x7f >> length);
        for (int k = 1; k < length; ++k)
            point = point << 6 | (bytes[i + static_cast<std::size_t>(k)] & 0x3f);
        points += point;
        i += static_cast<std::size_t>(length);
    }
    return points;
}

TEST(HostileFiles, NoByteOfAFileReachesTheTerminalAsAControl) {
    std::string menu;
    for (int n = 0; n < 20; ++n) {
        const std::string& sequence = sequences[static_cast<std::size_t>(n) % std::size(sequences)];
        menu += n == 0 ? "Slot" : sequence;
        menu += "\r\n";
    }
    std::string set_file = "*      Slot\r\n" + every_byte() + "\r\n";
    for (const std::string& sequence : sequences) set_file += sequence + "\r\n";

    const TempFolder c;
    c.write("bootmenu.cfg", menu);
    c.write("syscfg.001", set_file);
    c.write("sysexec.001", set_file);
    c.write("CONFIG.SYS", sequences[1] + "\r\n");
    PtyRun run(c.path());
    ASSERT_TRUE(run.open_menu()) << run.output();
    // F3 renames slot 1, which lists both set files for review; then F1. The
    // screens repeat texts, so each answer simply waits a moment.
    for (const char* keys : {key_bytes::f3, "y\r", "y\r", "New\r", "\r", "\r"}) {
        run.send(keys);
        run.read_for(milliseconds(300));
    }
    ASSERT_TRUE(c.read("bootmenu.cfg").starts_with("New\r\n")) << "the reviews were not done";
    run.send(key_bytes::f1);
    ASSERT_EQ(exit_status(run.wait(milliseconds(5000))), 0);

    const std::string& output = run.output();
    // The markers were drawn, each where the file had it, but never after its
    // control bytes.
    for (const char* marker : {"MARKA", "MARKB", "MARKC", "MARKD", "MARKE", "MARKF", "MARKG"})
        EXPECT_NE(output.find(marker), std::string::npos) << marker;
    for (const std::string& sequence : sequences)
        EXPECT_EQ(output.find(sequence), std::string::npos) << sequence;
    // Of the controls only those the screen's own drawing uses: escape
    // sequences, line ends, backspace, and the bell, which a byte 7 printed
    // sounds.
    for (const char32_t point : code_points(output)) {
        const bool c0 = point < 0x20 && point != 0x1b && point != '\r' && point != '\n' &&
                        point != '\b' && point != '\a';
        const bool c1 = point >= 0x80 && point < 0xa0;
        EXPECT_FALSE(c0 || c1 || point == 0x7f) << "code point " << static_cast<unsigned>(point);
        if (c0 || c1 || point == 0x7f) break;
    }
}

}  // namespace
}  // namespace tarno::testing
