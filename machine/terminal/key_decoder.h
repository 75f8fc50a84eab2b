#pragma once
// Turns the bytes a terminal sends into PC key presses (character and scan code,
// as the BIOS reports them): printable and UTF-8 characters, control keys, and
// the escape sequences of xterm, vt220, rxvt, the Linux console and tmux for
// function, cursor and editing keys. Pure: the caller reads the bytes and keeps
// the time. Characters beyond ASCII come as UTF-8, or as single Latin-1 bytes
// from a terminal that is not UTF-8; either way they arrive as their code page
// 437 byte where it has one.

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "machine/devices/key_press.h"
#include "machine/terminal/terminal_form.h"

namespace tarno::machine {

class KeyDecoder {
public:
    explicit KeyDecoder(InputEncoding encoding = InputEncoding::utf8) : encoding_(encoding) {}

    // Decodes the bytes; a sequence may be split anywhere across calls.
    void feed(std::string_view bytes);

    // The oldest decoded press not yet taken.
    std::optional<KeyPress> next();
    std::size_t waiting() const { return presses_.size(); }

    // Whether an unfinished sequence (a lone Esc among them) waits for bytes.
    bool has_partial() const { return state_ != State::ground; }

    // No further byte came in time: a lone Esc becomes the Esc key, Esc with one
    // more character an Alt key, anything else unfinished is dropped.
    void finish_partial();

private:
    enum class State { ground, escape, csi, csi_bracket, ss3, utf8, discard };

    void ground(unsigned char byte);
    void escape(unsigned char byte);
    void sequence(unsigned char byte);
    void utf8(unsigned char byte);
    void start_utf8(unsigned char byte);
    void finish_sequence(unsigned char final_byte);
    void emit(std::optional<KeyPress> press);
    // A typed character beyond ASCII, as its code page 437 byte.
    void emit_character(char32_t code_point);

    InputEncoding encoding_;
    State state_ = State::ground;
    std::string parameters_;  // parameter and intermediate bytes of a CSI or SS3 sequence
    char32_t code_point_ = 0;
    int continuation_bytes_ = 0;
    char32_t minimum_code_point_ = 0;
    std::deque<KeyPress> presses_;
};

}  // namespace tarno::machine
