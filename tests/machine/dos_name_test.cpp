// DOS names and wildcards: validity, devices, matching and filled target names.

#include "machine/dos/dos_name.h"

#include <gtest/gtest.h>

namespace tarno::machine {
namespace {

// Eight characters and a three-character extension are the limit, so 12345678.123 passes while
// 123456789 and a.1234 fail. An empty extension is accepted ("a."), an empty base is not (".txt"),
// and device names fail with or without an extension.
TEST(DosName, Validity) {
    const char* valid[] = {"a",  "CONFIG.SYS",   "syscfg.001", "12345678.123",
                           "a.", "!#$%&'().-@^", "\x80\xff.x"};
    const char* not_valid[] = {"",    ".txt", "123456789", "a.1234", "a.b.c", "a b", "a|b",
                               "a;b", "a*",   "a?",        "a\\b",   "\"a\"", "nul", "Con.Txt"};
    for (const char* name : valid) EXPECT_TRUE(parse_dos_name(name)) << name;
    for (const char* name : not_valid) EXPECT_FALSE(parse_dos_name(name)) << name;
    EXPECT_TRUE(parse_dos_name("*.*", true));
    EXPECT_TRUE(parse_dos_name("ab*cd.?", true));  // after a * DOS ignores the rest
    // Nine characters stand before the star, so the base is already too long when the star is
    // reached.
    EXPECT_FALSE(parse_dos_name("abcdefghi*", true));
}

// The part before the dot decides, in either case, and must match whole: nulx and x.con are
// ordinary names.
TEST(DosName, DevicesWhateverTheExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"nul", "NUL"}, {"Nul.txt", "NUL"}, {"CLOCK$", "CLOCK$"}, {"lpt1.x", "LPT1"},
        {"nulx", ""},   {"config.sys", ""}, {"lpt4", ""},         {"x.con", ""},
    };
    for (const auto& [name, device] : cases) EXPECT_EQ(device_name(name), device) << name;
}

// A ? also matches the missing character past a name's end, so "a?" takes "a"; in "?b" it uses up
// the b of "b", leaving the pattern's own b unmatched.
TEST(DosName, Matching) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*.*", "a", true},
        {"*.*", "CONFIG.SYS", true},
        {"*", "readme", true},
        {"*", "readme.txt", false},
        {"*.000", "TREE.000", true},
        {"*.000", "tree.001", false},
        {"sys*.00?", "syscfg.001", true},
        {"sys*.00?", "sysexec.020", false},
        {"a?", "a", true},
        {"a?", "ab", true},
        {"a?", "abc", false},
        {"?b", "b", false},
        {"config.sys", "CONFIG.SYS", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matches(*parse_dos_name(c.pattern, true), *parse_dos_name(c.name)), c.matches)
            << c.pattern << " " << c.name;
    }
}

// Wildcards copy from the same position in the source: for ?x*.* and abc.d, ? gives a, x replaces
// b, * gives c, hence axc.d.
TEST(DosName, FilledTargetNames) {
    struct Case {
        const char* pattern;
        const char* source;
        const char* name;
    };
    const Case cases[] = {
        {"*.bak", "syscfg.001", "syscfg.bak"},
        {"*.*", "a.txt", "a.txt"},
        {"new*.*", "a.txt", "new.txt"},
        {"?x*.*", "abc.d", "axc.d"},
        {"*", "a.txt", "a"},
        {"B.*", "a.txt", "B.txt"},
        {"??????", "ab.c", "ab"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fill_pattern(*parse_dos_name(c.pattern, true), *parse_dos_name(c.source)), c.name)
            << c.pattern << " " << c.source;
    }
}

}  // namespace
}  // namespace tarno::machine
