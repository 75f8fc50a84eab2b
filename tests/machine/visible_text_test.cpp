// Text for standard error: controls as escapes, letters as they are.

#include "machine/host/visible_text.h"

#include <gtest/gtest.h>

namespace tarno::machine {
namespace {

TEST(VisibleText, ControlsBecomeEscapesLettersStay) {
    const struct {
        std::string text, shown;
    } cases[] = {
        {"C:\\TARNO plain", "C:\\TARNO plain"},
        {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
        {"tab\tand\r\nline", "tab\\x09and\\x0d\\x0aline"},
        {"del\x7f", "del\\x7f"},
        {"\x9b"
         "31m",
         "\\x9b31m"},  // C1 as a raw byte
        {"\xc2\x9b"
         "31m",
         "\\xc2\\x9b31m"},  // C1 in UTF-8
        {"J\xc3\xb6rg \xe2\x95\x94 \xf0\x9f\x98\x80", "J\xc3\xb6rg \xe2\x95\x94 \xf0\x9f\x98\x80"},
        {"cut \xe2\x95", "cut \\xe2\\x95"},    // a character cut short
        {"long \xc0\xaf", "long \\xc0\\xaf"},  // not the shortest form
        {std::string("nul\0", 4), "nul\\x00"},
    };
    for (const auto& c : cases) EXPECT_EQ(visible_text(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace tarno::machine
