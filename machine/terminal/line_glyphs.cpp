#include "machine/terminal/line_glyphs.h"

#include <string_view>

namespace tarno::machine {

namespace {

// Bytes 0..31: byte 0 is a blank, the others the pictures of the control bytes.
constexpr std::string_view low_look_alikes = " oo*****#o#mfdd*><|!PS_|^v><L-^v";

// Bytes 128..255, a line of sixteen each.
constexpr std::string_view high_look_alikes =
    "CueaaaaceeeiiiAA"   // 80
    "EaAooouuyOUcLYPf"   // 90
    "aiounNao?--%%!<>"   // A0
    "###|++++++|+++++"   // B0
    "++++-++++++++=++"   // C0
    "+++++++++++#####"   // D0
    "aBGpSsutFOOd8fen"   // E0
    "=+><()/~o..vn2# ";  // F0

static_assert(low_look_alikes.size() == 32 && high_look_alikes.size() == 128);

struct Letter {
    std::uint8_t byte;
    char letter;
};

// Box corners, tees and crosses map by their shape: the set has single lines only.
constexpr Letter letters[] = {
    {0xB3, 'x'}, {0xBA, 'x'}, {0xC4, 'q'}, {0xCD, 'q'},                            // lines
    {0xDA, 'l'}, {0xC9, 'l'}, {0xD5, 'l'}, {0xD6, 'l'},                            // upper left
    {0xBF, 'k'}, {0xBB, 'k'}, {0xB7, 'k'}, {0xB8, 'k'},                            // upper right
    {0xC0, 'm'}, {0xC8, 'm'}, {0xD3, 'm'}, {0xD4, 'm'},                            // lower left
    {0xD9, 'j'}, {0xBC, 'j'}, {0xBD, 'j'}, {0xBE, 'j'},                            // lower right
    {0xC3, 't'}, {0xC6, 't'}, {0xC7, 't'}, {0xCC, 't'},                            // left tee
    {0xB4, 'u'}, {0xB5, 'u'}, {0xB6, 'u'}, {0xB9, 'u'},                            // right tee
    {0xC1, 'v'}, {0xCA, 'v'}, {0xCF, 'v'}, {0xD0, 'v'},                            // bottom tee
    {0xC2, 'w'}, {0xCB, 'w'}, {0xD1, 'w'}, {0xD2, 'w'},                            // top tee
    {0xC5, 'n'}, {0xCE, 'n'}, {0xD7, 'n'}, {0xD8, 'n'},                            // cross
    {0xB0, 'a'}, {0xB1, 'a'}, {0xB2, 'h'}, {0xDB, '0'},                            // shades, block
    {0x18, '-'}, {0x1E, '-'}, {0x19, '.'}, {0x1F, '.'},                            // up, down
    {0x1A, '+'}, {0x10, '+'}, {0x1B, ','}, {0x11, ','},                            // right, left
    {0x04, '`'}, {0x07, '~'}, {0xF9, '~'}, {0xFA, '~'}, {0xF8, 'f'}, {0xF1, 'g'},  // symbols
    {0xF3, 'y'}, {0xF2, 'z'}, {0xE3, '{'}, {0x9C, '}'},
};

}  // namespace

char line_drawing_letter(std::uint8_t byte) {
    for (const Letter& entry : letters) {
        if (entry.byte == byte) return entry.letter;
    }
    return 0;
}

char ascii_look_alike(std::uint8_t byte) {
    if (byte < 0x20) return low_look_alikes[byte];
    if (byte < 0x7F) return static_cast<char>(byte);
    if (byte == 0x7F) return '^';  // the house
    return high_look_alikes[byte - 0x80];
}

}  // namespace tarno::machine
