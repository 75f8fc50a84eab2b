#pragma once
// Files made elsewhere that DOS, and tarno, read otherwise than their maker
// meant: lines ended by LF alone (a DOS program reads the file as one line,
// "OneTwoThree"), and UTF-8 text, whose characters are not those of code page
// 437 (a UTF-8 "Düsseldorf" shows as "D├╝sseldorf" and matches no name).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarno::app {

struct TextForm {
    bool lf_only = false;  // some line ends in LF without CR
    bool utf8 = false;     // characters past ASCII, every one a UTF-8 sequence
};
TextForm text_form(std::string_view bytes);

// The same text with CR LF line ends and in code page 437 (a character the
// code page lacks becomes "?").
std::string dos_text(std::string_view bytes);

// How the warnings say the file can be put right.
enum class FixBy { convert_option, tools };

// One line per thing wrong with the file named `shown`; none when it is a DOS
// text file.
std::vector<std::string> text_form_warnings(std::string_view shown, std::string_view bytes,
                                            FixBy fix);

}  // namespace tarno::app
