// The benchmarks' shortest frame on small changes whose shortest sequence for
// xterm-256color is worked out by hand.

#include "shortest_sequence.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tarno::bench {
namespace {

using machine::ScreenImage;

// Writes the text cell by cell along one row; the column only counts up and never moves on to the
// next row. The cast keeps a byte such as 205 from turning negative where char is signed. The
// default attribute 0x07 is light grey on black.
void put(ScreenImage& image, int row, int column, const std::string& text,
         std::uint8_t attribute = 0x07) {
    for (const char character : text)
        image.at(row, column++) = {static_cast<std::uint8_t>(character), attribute};
}

void fill(ScreenImage& image, std::uint8_t attribute) {
    for (machine::Cell& cell : image.cells) cell = {' ', attribute};
}

struct Case {
    const char* name;
    std::function<void(ScreenImage& before, ScreenImage& after)> change;
    // Counts ESC as one byte and leaves out the spaces that only separate the parts in the
    // sequence text: ESC[H is 3 bytes and A is 1, which makes 4.
    std::size_t bytes;
    const char* sequence;  // one shortest sequence, for the reader
};

const Case cases[] = {
    {"nothing changed", [](ScreenImage&, ScreenImage&) {}, 0, ""},
    {"one letter", [](ScreenImage&, ScreenImage& after) { put(after, 1, 1, "A"); }, 4, "ESC[H A"},
    {"blanks whose foreground and blink change show the same",
     [](ScreenImage& before, ScreenImage& after) {
         // Both attributes have background 1, blue. They differ in foreground and blink, which a
         // blank does not show, so nothing needs sending.
         fill(before, 0x17);
         fill(after, 0x9E);
     },
     0, ""},
    {"a line of 78 dashes is one dash and a repeat",
     [](ScreenImage&, ScreenImage& after) { put(after, 10, 2, std::string(78, '-')); }, 13,
     "ESC[10;2H - ESC[77b"},
    {"rep repeats no glyph of several bytes",
     [](ScreenImage&, ScreenImage& after) {
         // Character 205 becomes a three-byte UTF-8 glyph: 7 bytes for the move and 78 times 3 for
         // the glyphs make 241.
         put(after, 10, 2, std::string(78, static_cast<char>(205)));
     },
     241, "ESC[10;2H and 78 times ═"},
    {"a row of blue blanks is erased in the pen's background",
     [](ScreenImage&, ScreenImage& after) { put(after, 5, 1, std::string(80, ' '), 0x10); }, 9,
     "ESC[5;1H ESC[K"},
    {"a long gap is crossed by a column move",
     [](ScreenImage&, ScreenImage& after) {
         put(after, 3, 1, "A");
         put(after, 3, 60, "B");
     },
     13, "ESC[3;1H A ESC[60G B"},
    {"a short gap is crossed by writing the cell again",
     [](ScreenImage&, ScreenImage& after) { put(after, 3, 1, "A B"); }, 9, "ESC[3;1H A B"},
    {"blink is left by a reset",
     [](ScreenImage&, ScreenImage& after) {
         // No rendition is counted before X although its attribute is not the default: the pen is
         // taken to start in the first cell's colours. Only the change to Y costs anything, the 3
         // bytes of ESC[m.
         put(after, 1, 1, "X", 0x9E);
         put(after, 1, 2, "Y");
     },
     8, "ESC[H X ESC[m Y"},
    {"blink and both colours in one rendition",
     [](ScreenImage&, ScreenImage& after) {
         put(after, 1, 1, "X");
         put(after, 1, 2, "Y", 0x9E);
     },
     15, "ESC[H X ESC[5;93;44m Y"},
    {"blanks repeated up to an unchanged letter, which is written again",
     [](ScreenImage& before, ScreenImage& after) {
         put(before, 1, 1, "xxxxxxxxxxZ");
         put(after, 1, 11, "ZQ");
     },
     10, "ESC[H blank ESC[9b Z Q"},
    {"blanks erased where a move follows anyway",
     [](ScreenImage& before, ScreenImage& after) {
         // Writing the twenty unchanged letters again would cost 20 bytes where ESC[33G costs 5.
         // As that move is needed anyway, erasing with ESC[12X, which leaves the cursor in place,
         // is the cheaper choice.
         const std::string text = "abcdefghijklmnopqrst";
         put(before, 1, 1, std::string(12, 'x') + text);
         put(after, 1, 13, text + "Q");
     },
     14, "ESC[H ESC[12X ESC[33G Q"},
    {"the automatic margin carries the cursor to the next row",
     [](ScreenImage&, ScreenImage& after) {
         put(after, 1, 80, "A");
         put(after, 2, 1, "B");
     },
     9, "ESC[1;80H A B"},
    {"a line feed keeps the column",
     [](ScreenImage&, ScreenImage& after) {
         // After A the cursor stands in column 2, so a single line feed brings it to row 2, column
         // 2, where B belongs.
         put(after, 1, 1, "A");
         put(after, 2, 2, "B");
     },
     6, "ESC[H A LF B"},
};

TEST(ShortestSequence, KnownOptima) {
    for (const Case& c : cases) {
        ScreenImage before, after;
        c.change(before, after);
        // Keeps the cursor the same in both images, so the cases measure changed cells only.
        after.cursor = before.cursor;
        // Only the length is compared, since several sequences can share the shortest length; the
        // text is printed when a case fails.
        EXPECT_EQ(shortest_sequence_bytes(before, after, "xterm-256color"), c.bytes)
            << c.name << ": " << c.sequence;
    }
}

}  // namespace
}  // namespace tarno::bench
