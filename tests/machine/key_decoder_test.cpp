/*
 * Feeds byte strings to KeyDecoder and checks the key presses that come out, as a character byte
 * and a scan code each. Most of the work is done by one table: a parameterised test runs each row
 * through decode, which feeds the row's chunks as separate reads, and compares the result with the
 * expected presses as text. The tests after the table drive a decoder directly, for what a row
 * cannot express: has_partial between reads, very long input, random bytes and the Latin-1 input
 * encoding. The order is the same throughout: feed, then next until it gives nothing, with
 * finish_partial standing for the timeout.
 */
#include "machine/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/case_names.h"

namespace tarno::machine {
namespace {

// Feeds the chunks as separate reads; `timeout` says whether the wait for
// further bytes ran out at the end.
std::vector<KeyPress> decode(const std::vector<std::string>& chunks, bool timeout) {
    // A new decoder for each call, so an unfinished sequence in one case cannot leak into the
    // next.
    KeyDecoder decoder;
    std::vector<KeyPress> presses;
    for (const std::string& chunk : chunks) {
        // The presses are drained after each chunk, as a caller would between reads. The decoder
        // has to carry an unfinished sequence over this: "\x1b" gives no press here, and the "1"
        // of a later chunk then completes Alt+1.
        decoder.feed(chunk);
        while (auto press = decoder.next()) presses.push_back(*press);
    }
    // Without this call an unfinished sequence stays pending and adds nothing to the result, so a
    // lone Esc gives an empty list. With it the decoder has to settle: the Esc becomes a key,
    // "\x1b[" becomes Alt+[, and "\x1b[1;" is dropped.
    if (timeout) decoder.finish_partial();
    while (auto press = decoder.next()) presses.push_back(*press);
    return presses;
}

// Turns presses into text so that a failed comparison shows readable numbers. The character is
// written as a number because code page bytes and control codes do not print well: the key a with
// scan code 0x1E becomes "(97,30)". Both flags are part of the text, so a press that differs only
// in a flag still fails.
std::string describe(const std::vector<KeyPress>& presses) {
    std::string text;
    for (const KeyPress& press : presses) {
        text += "(" + std::to_string(press.character) + "," + std::to_string(press.scan) +
                (press.keypad ? ",keypad" : "") + (press.ambiguous_arrow ? ",ambiguous" : "") + ")";
    }
    return text;
}

// An arrow is expected with its ambiguous flag set, because its bytes do not tell which of the two
// key blocks sent it. Using extended_key with the same scan code in a row would leave out that
// mark.
constexpr KeyPress arrow(std::uint8_t code) {
    return ambiguous_arrow_key(code);
}
// A keypad digit shares its scan code with a cursor or editing key, as 8 does with up. The
// character and the flag are what set the two apart.
constexpr KeyPress keypad_key(char character, std::uint8_t code) {
    return KeyPress{static_cast<std::uint8_t>(character), code, true};
}
// The character is a byte and not a char, so that code page values above 127, such as 0x82, can be
// written directly.
constexpr KeyPress key(std::uint8_t character, std::uint8_t code) {
    return character_key(character, code);
}

// One row of the table. How the bytes are divided into chunks matters as much as the bytes
// themselves, and an empty expected list means that the input must give no press at all.
struct Case {
    const char* name;
    std::vector<std::string> chunks;
    bool timeout;
    std::vector<KeyPress> expected;
};

// A modifier parameter is one more than a sum of bits: shift 1, alt 2, ctrl 4, meta 8. So in
// "\x1b[21;5~" the 21 is F10 and the 5 is ctrl, giving ctrl_f1 + 9. The garbage rows end in a
// plain key or a valid sequence, which proves that the decoder drops just the bad bytes and finds
// the next start. Some literals are split, as "\x1b" "1", because a C++ hex escape swallows every
// hex digit that follows it.
const Case cases[] = {
    // Characters and control keys.
    {"letter", {"a"}, false, {key('a', 0x1E)}},
    {"capital letter", {"Q"}, false, {key('Q', 0x10)}},
    {"digit", {"7"}, false, {key('7', 0x08)}},
    {"space", {" "}, false, {key(' ', 0x39)}},
    {"punctuation", {"/?"}, false, {key('/', 0x35), key('?', 0x35)}},
    {"enter", {"\r"}, false, {enter_key}},
    {"backspace as DEL", {"\x7f"}, false, {backspace_key}},
    {"backspace as BS", {"\x08"}, false, {backspace_key}},
    {"tab", {"\t"}, false, {tab_key}},
    {"shift tab", {"\x1b[Z"}, false, {extended_key(0x0F)}},
    {"ctrl c is a key", {"\x03"}, false, {ctrl_c_key}},
    {"ctrl a", {"\x01"}, false, {key(1, 0x1E)}},
    {"ctrl z", {"\x1a"}, false, {key(26, 0x2C)}},
    {"ctrl backslash", {"\x1c"}, false, {key(28, 0x2B)}},
    // Esc and Alt.
    {"lone esc waits", {"\x1b"}, false, {}},
    {"lone esc after the wait", {"\x1b"}, true, {escape_key}},
    {"two escs", {"\x1b\x1b"}, true, {escape_key, escape_key}},
    {"esc then enter", {"\x1b\r"}, false, {escape_key, enter_key}},
    {"esc then a sequence", {"\x1b\x1b[A"}, false, {escape_key, arrow(scan::up)}},
    {"alt letter", {"\x1bx"}, false, {extended_key(0x2D)}},
    {"alt capital letter", {"\x1bX"}, false, {extended_key(0x2D)}},
    {"alt 1",
     {"\x1b"
      "1"},
     false,
     {extended_key(scan::alt_1)}},
    {"alt 0",
     {"\x1b"
      "0"},
     false,
     {extended_key(0x81)}},
    {"alt bracket after the wait", {"\x1b["}, true, {extended_key(0x1A)}},
    {"alt O after the wait", {"\x1bO"}, true, {extended_key(0x18)}},
    // Function keys.
    {"F1 as SS3", {"\x1bOP"}, false, {function_key(1)}},
    {"F4 as SS3", {"\x1bOS"}, false, {function_key(4)}},
    {"F1 as vt220", {"\x1b[11~"}, false, {function_key(1)}},
    {"F4 as vt220", {"\x1b[14~"}, false, {function_key(4)}},
    {"F5", {"\x1b[15~"}, false, {function_key(5)}},
    {"F6", {"\x1b[17~"}, false, {function_key(6)}},
    {"F10", {"\x1b[21~"}, false, {function_key(10)}},
    {"F11", {"\x1b[23~"}, false, {extended_key(scan::f11)}},
    {"F12", {"\x1b[24~"}, false, {extended_key(scan::f12)}},
    {"F1 of the Linux console", {"\x1b[[A"}, false, {function_key(1)}},
    {"F5 of the Linux console", {"\x1b[[E"}, false, {function_key(5)}},
    {"shift F1", {"\x1b[1;2P"}, false, {extended_key(scan::shift_f1)}},
    {"ctrl F1", {"\x1b[1;5P"}, false, {extended_key(scan::ctrl_f1)}},
    {"alt F1", {"\x1b[1;3P"}, false, {extended_key(scan::alt_f1)}},
    {"shift F1 as old SS3", {"\x1bO2P"}, false, {extended_key(scan::shift_f1)}},
    {"shift F5", {"\x1b[15;2~"}, false, {extended_key(scan::shift_f1 + 4)}},
    {"ctrl F10", {"\x1b[21;5~"}, false, {extended_key(scan::ctrl_f1 + 9)}},
    {"alt F10", {"\x1b[21;3~"}, false, {extended_key(scan::alt_f1 + 9)}},
    {"meta counts as alt", {"\x1b[21;9~"}, false, {extended_key(scan::alt_f1 + 9)}},
    {"shift F12", {"\x1b[24;2~"}, false, {extended_key(scan::shift_f12)}},
    {"ctrl F11", {"\x1b[23;5~"}, false, {extended_key(scan::ctrl_f11)}},
    {"alt F12", {"\x1b[24;3~"}, false, {extended_key(scan::alt_f12)}},
    {"rxvt shift F3", {"\x1b[25~"}, false, {extended_key(scan::shift_f1 + 2)}},
    {"rxvt shift F10", {"\x1b[34~"}, false, {extended_key(scan::shift_f1 + 9)}},
    {"rxvt ctrl F1", {"\x1b[11^"}, false, {extended_key(scan::ctrl_f1)}},
    {"rxvt shift F11", {"\x1b[23$"}, false, {extended_key(scan::shift_f11)}},
    // Cursor keys: the same bytes come from the keypad and the cursor block.
    {"up", {"\x1b[A"}, false, {arrow(scan::up)}},
    {"down", {"\x1b[B"}, false, {arrow(scan::down)}},
    {"right", {"\x1b[C"}, false, {arrow(scan::right)}},
    {"left", {"\x1b[D"}, false, {arrow(scan::left)}},
    {"up in application mode", {"\x1bOA"}, false, {arrow(scan::up)}},
    {"shift up is up", {"\x1b[1;2A"}, false, {arrow(scan::up)}},
    {"ctrl up", {"\x1b[1;5A"}, false, {arrow(scan::ctrl_up)}},
    {"ctrl down", {"\x1b[1;5B"}, false, {arrow(scan::ctrl_down)}},
    {"ctrl right", {"\x1b[1;5C"}, false, {arrow(scan::ctrl_right)}},
    {"alt left", {"\x1b[1;3D"}, false, {arrow(scan::alt_left)}},
    {"rxvt ctrl up", {"\x1bOa"}, false, {arrow(scan::ctrl_up)}},
    {"rxvt shift down", {"\x1b[b"}, false, {arrow(scan::down)}},
    // Editing keys.
    {"home", {"\x1b[H"}, false, {extended_key(scan::home)}},
    {"home as SS3", {"\x1bOH"}, false, {extended_key(scan::home)}},
    {"home as vt220", {"\x1b[1~"}, false, {extended_key(scan::home)}},
    {"home as rxvt", {"\x1b[7~"}, false, {extended_key(scan::home)}},
    {"end", {"\x1b[F"}, false, {extended_key(scan::end)}},
    {"end as vt220", {"\x1b[4~"}, false, {extended_key(scan::end)}},
    {"end as rxvt", {"\x1b[8~"}, false, {extended_key(scan::end)}},
    {"insert", {"\x1b[2~"}, false, {extended_key(scan::insert)}},
    {"delete", {"\x1b[3~"}, false, {extended_key(scan::del)}},
    {"page up", {"\x1b[5~"}, false, {extended_key(scan::page_up)}},
    {"page down", {"\x1b[6~"}, false, {extended_key(scan::page_down)}},
    {"ctrl home", {"\x1b[1;5H"}, false, {extended_key(scan::ctrl_home)}},
    {"ctrl end", {"\x1b[1;5F"}, false, {extended_key(scan::ctrl_end)}},
    {"ctrl page up", {"\x1b[5;5~"}, false, {extended_key(scan::ctrl_page_up)}},
    {"ctrl page down", {"\x1b[6;5~"}, false, {extended_key(scan::ctrl_page_down)}},
    {"ctrl delete", {"\x1b[3;5~"}, false, {extended_key(scan::ctrl_delete)}},
    {"rxvt ctrl end", {"\x1b[8^"}, false, {extended_key(scan::ctrl_end)}},
    {"keypad enter in application mode", {"\x1bOM"}, false, {enter_key}},
    // The keypad in application keypad mode with Num Lock on: digits with the
    // keypad's scan codes, so that 8, 4, 6 and 2 are its arrows.
    {"keypad 1", {"\x1bOq"}, false, {keypad_key('1', scan::end)}},
    {"keypad 8 is up", {"\x1bOx"}, false, {keypad_key('8', scan::up)}},
    {"keypad 4 is left", {"\x1bOt"}, false, {keypad_key('4', scan::left)}},
    {"keypad 6 is right", {"\x1bOv"}, false, {keypad_key('6', scan::right)}},
    {"keypad 2 is down", {"\x1bOr"}, false, {keypad_key('2', scan::down)}},
    {"keypad 5", {"\x1bOu"}, false, {keypad_key('5', 0x4C)}},
    {"keypad minus", {"\x1bOm"}, false, {keypad_key('-', 0x4A)}},
    {"esc then 1 in a later read", {"\x1b", "1"}, false, {extended_key(scan::alt_1)}},
    {"esc alone after the wait", {"\x1b"}, true, {escape_key}},
    // UTF-8.
    {"accented letter", {"\xc3\xa9"}, false, {key(0x82, 0)}},
    {"box corner", {"\xe2\x95\x94"}, false, {key(0xC9, 0)}},
    {"character not on the code page", {"\xe2\x82\xac"}, false, {}},
    {"arrow glyph is not a control key", {"\xe2\x86\x90"}, false, {}},
    // Sequences split across reads.
    {"esc split from its sequence", {"\x1b", "[", "A"}, false, {arrow(scan::up)}},
    {"parameters split", {"\x1b[1", "5~"}, false, {function_key(5)}},
    {"modifier split", {"\x1b[1;", "5A"}, false, {arrow(scan::ctrl_up)}},
    {"SS3 split", {"\x1bO", "P"}, false, {function_key(1)}},
    {"linux console split", {"\x1b[", "[", "B"}, false, {function_key(2)}},
    {"utf-8 split", {"\xc3", "\xa9"}, false, {key(0x82, 0)}},
    // Garbage is dropped and the decoder goes on.
    {"unfinished sequence after the wait", {"\x1b[1;"}, true, {}},
    {"unknown number", {"\x1b[99~a"}, false, {key('a', 0x1E)}},
    {"unknown final byte", {"\x1b[1;5Xa"}, false, {key('a', 0x1E)}},
    {"bad modifier", {"\x1b[1;77Aa"}, false, {key('a', 0x1E)}},
    {"private parameters", {"\x1b[?1;2cq"}, false, {key('q', 0x10)}},
    {"mouse report", {"\x1b[<0;10;5Mz"}, false, {key('z', 0x2C)}},
    {"focus report", {"\x1b[Oz"}, false, {key('z', 0x2C)}},
    {"sequence broken by esc", {"\x1b[1\x1b[B"}, false, {arrow(scan::down)}},
    {"sequence broken by a control byte", {"\x1b[1\r"}, false, {enter_key}},
    {"linux console with a wrong letter", {"\x1b[[Zb"}, false, {key('b', 0x30)}},
    {"invalid utf-8 bytes",
     {"\xff\xfe\x80"
      "b"},
     false,
     {key('b', 0x30)}},
    {"truncated utf-8", {"\xe2\x95x"}, false, {key('x', 0x2D)}},
    {"overlong utf-8", {"\xe0\x80\xafy"}, false, {key('y', 0x15)}},
    // An overlong form of a character the code page has must not type it.
    {"overlong e acute in three bytes", {"\xe0\x83\xa9y"}, false, {key('y', 0x15)}},
    {"overlong e acute in four bytes", {"\xf0\x80\x83\xa9y"}, false, {key('y', 0x15)}},
    {"overlong box corner in four bytes", {"\xf0\x82\x95\x94y"}, false, {key('y', 0x15)}},
    {"overlong lead bytes c0 and c1", {"\xc0\xaf\xc1\xa9y"}, false, {key('y', 0x15)}},
    {"surrogate in utf-8", {"\xed\xa0\x80y"}, false, {key('y', 0x15)}},
    {"last surrogate in utf-8", {"\xed\xbf\xbfy"}, false, {key('y', 0x15)}},
    {"past the last code point", {"\xf4\x90\x80\x80y"}, false, {key('y', 0x15)}},
    {"lead byte past f4", {"\xf5\x80\x80\x80y"}, false, {key('y', 0x15)}},
    {"truncated by a lead byte", {"\xc3\xc3\xa9"}, false, {key(0x82, 0)}},
    {"truncated by an escape sequence", {"\xf0\x9f\x98\x1b[A"}, false, {arrow(scan::up)}},
    {"truncated by a control byte", {"\xe2\x95\r"}, false, {enter_key}},
};

// GoogleTest finds this by argument lookup when it reports a parameter; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class KeyDecoderCase : public ::testing::TestWithParam<Case> {};

TEST_P(KeyDecoderCase, Decodes) {
    const Case& c = GetParam();
    // Both sides go through describe, so number, order and flags of the presses are all compared
    // at once.
    EXPECT_EQ(describe(decode(c.chunks, c.timeout)), describe(c.expected));
}

// GoogleTest allows letters, digits and underscores in a parameter's name, and each name once in
// the suite. The names in the table contain spaces, so they pass through NamedBy; a new row needs
// a name that stays distinct.
INSTANTIATE_TEST_SUITE_P(Table, KeyDecoderCase, ::testing::ValuesIn(cases),
                         testing::NamedBy<&Case::name>{});

TEST(KeyDecoder, TellsWhenASequenceIsUnfinished) {
    KeyDecoder decoder;
    EXPECT_FALSE(decoder.has_partial());
    decoder.feed("\x1b[1;");
    EXPECT_TRUE(decoder.has_partial());
    decoder.feed("5A");
    // The press for Ctrl+Up has not been fetched yet. A finished press waiting for next does not
    // count as partial, only unfinished input does.
    EXPECT_FALSE(decoder.has_partial());
    // A UTF-8 lead byte that still lacks its two continuation bytes is partial too, just like an
    // escape sequence.
    decoder.feed("\xe2");
    EXPECT_TRUE(decoder.has_partial());
}

TEST(KeyDecoder, SkipsAHugeSequenceWithoutKeepingIt) {
    // The parameter has 100000 digits, more than any integer type holds. The sequence must still
    // end at its "~" and give no press, so that the k after it is read as a plain letter.
    const std::string flood = "\x1b[" + std::string(100000, '1') + "~k";
    EXPECT_EQ(describe(decode({flood}, false)), describe({key('k', 0x25)}));
}

TEST(KeyDecoder, KeepsEveryPressOfALongBurst) {
    // All 5000 bytes arrive in one feed and nothing is fetched in between, so the decoder must
    // hold that many presses without losing one.
    EXPECT_EQ(decode({std::string(5000, 'a')}, false).size(), 5000u);
}

TEST(KeyDecoder, RecoversFromRandomBytes) {
    // The fixed seed repeats the same bytes on each run, so a failure can be reproduced.
    std::mt19937 random(437);
    std::uniform_int_distribution<int> byte(0, 255);
    // One decoder takes all the reads, so whatever state the garbage leaves behind is carried into
    // the next read.
    KeyDecoder decoder;
    for (int read = 0; read < 200; ++read) {
        // Lengths run from 1 to 50 and repeat four times, 5100 bytes in all, so sequences get cut
        // at many different places.
        std::string chunk(static_cast<std::size_t>(1 + read % 50), '\0');
        for (char& c : chunk) c = static_cast<char>(byte(random));
        decoder.feed(chunk);
        while (decoder.next()) {
        }
    }
    // The random bytes may end inside a sequence. If they ended in Esc, the z fed below would be
    // read as Alt+z, so the pending bytes are settled and their presses discarded first.
    decoder.finish_partial();
    while (decoder.next()) {
    }
    decoder.feed("z");
    EXPECT_EQ(decoder.next(), key('z', 0x2C));
    // The z must give exactly one press, with nothing left over from the garbage.
    EXPECT_EQ(decoder.next(), std::nullopt);
}

}  // namespace
}  // namespace tarno::machine

namespace tarno::machine {
namespace {

// From a terminal that is not UTF-8 every byte is one character: Latin-1 letters
// become their code page 437 bytes, the C1 controls and letters without a byte
// there are dropped, and escape sequences work as before.
TEST(KeyDecoder, ReadsLatin1BytesAsCodePage437Characters) {
    KeyDecoder decoder(InputEncoding::latin1);
    // By byte: E9 becomes 0x82, C7 becomes 0x80, B1 becomes 0xF1, FF becomes 0x98 and the last E2
    // becomes 0x83. 9B is a C1 control and A4, the currency sign, has no place on code page 437,
    // so neither gives a press. The F1 sequence in the middle shows that Esc keeps its meaning.
    decoder.feed("\xe9\xc7\x9b\xa4\xb1\xff\x1b[11~\xe2");
    std::vector<KeyPress> presses;
    while (auto press = decoder.next()) presses.push_back(*press);
    EXPECT_EQ(describe(presses),
              describe({character_key(0x82), character_key(0x80), character_key(0xF1),
                        character_key(0x98), function_key(1), character_key(0x83)}));
    // In UTF-8 the final E2 would open a three-byte character and leave the decoder waiting. Here
    // it is complete by itself.
    EXPECT_FALSE(decoder.has_partial());
}

}  // namespace
}  // namespace tarno::machine
