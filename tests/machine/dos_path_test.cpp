// DOS path texts cut into their directory part and last name, and put together.

#include "machine/dos/dos_path.h"

#include <gtest/gtest.h>

namespace tarno::machine {
namespace {

// Either slash counts as a separator, and the separator or colon stays with the directory part, so
// "c:x.txt" keeps its meaning of a path without a root.
TEST(DosPathText, SplitsAfterTheLastSeparatorOrDriveColon) {
    struct Case {
        const char* text;
        const char* directory;
        const char* name;
    };
    const Case cases[] = {
        {"x.txt", "", "x.txt"}, {"c:x.txt", "c:", "x.txt"},       {"c:", "c:", ""},
        {"c:\\", "c:\\", ""},   {"c:\\dos\\x", "c:\\dos\\", "x"}, {"sub/x", "sub/", "x"},
        {"\\x", "\\", "x"},     {"sub\\", "sub\\", ""},
    };
    for (const Case& c : cases) {
        const PathParts parts = split_dos_path(c.text);
        EXPECT_EQ(parts.directory, c.directory) << c.text;
        EXPECT_EQ(parts.name, c.name) << c.text;
        // Joining the parts must give back the text, so inside() adds no backslash after "c:",
        // "sub/" or an empty directory; "dos" does need one.
        EXPECT_EQ(inside(parts.directory, parts.name), c.text) << c.text;
    }
    EXPECT_EQ(inside("dos", "x"), "dos\\x");
}

}  // namespace
}  // namespace tarno::machine
