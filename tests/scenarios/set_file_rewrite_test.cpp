// The set file rewrite by line entry, both twins: the paper copy answers, the
// numbered prompts and the file exactly as typed.

#include "editing/set_file_rewrite.h"

#include <gtest/gtest.h>

#include "support/editing_run.h"
#include "support/run_error.h"

namespace tarno {
namespace {

using Rewrite = void (*)(console::Console&, std::string_view);

// Holds what differs between the two rewrites, so that each test can put both through the same
// steps. The set file name goes to the function as an argument and also serves to check the result
// on the drive.
struct Twin {
    const char* name;
    Rewrite rewrite;
    const char* set_file;
    std::string copy_prompt;
    std::string start_line;
};

const Twin twins[] = {
    {"config", editing::rewrite_config_set, "syscfg.002",
     "Do you want a hardcopy before rewriting?  ",
     "Start writing your new Config.sys, complete it with a CR on a blank line"},
    {"autoexec", editing::rewrite_autoexec_set, "sysexec.002",
     "If it's a long autoexec.bat, enter [p] for a hard copy  ",
     "Start writing your new Autoexec.bat, complete it with a CR on a blank line"},
};

// The second line has leading blanks, a comma and trailing blanks. These are the places where a
// copy made of items differs from the file's own text.
constexpr const char* old_content = "*      Two\r\n  DEVICE=C:\\X.SYS /A, B  \r\n";

TEST(SetFileRewrite, TwoLinesAndTheEmptyOne) {
    for (const Twin& twin : twins) {
        SCOPED_TRACE(twin.name);
        testing::EditingRun run;
        run.c_drive.write(twin.set_file, old_content);
        // The first answer belongs to the copy question and the others are file lines. The closing
        // empty line is stored as well, so the file ends with an extra line end.
        run.answer({"", "FILES=20", "BUFFERS=20", ""});
        twin.rewrite(*run.console, twin.set_file);
        EXPECT_EQ(run.c_drive.read(twin.set_file), "FILES=20\r\nBUFFERS=20\r\n\r\n");
        // The width is one more than the prompt, and the expected extra blank shows that an empty
        // answer left nothing behind it.
        EXPECT_EQ(run.text(1, 1, static_cast<int>(twin.copy_prompt.size()) + 1),
                  twin.copy_prompt + " ");
        EXPECT_EQ(run.text(2, 1, static_cast<int>(twin.start_line.size())), twin.start_line);
        EXPECT_EQ(run.text(3, 1, 20), "Line  1 :  FILES=20 ");
        EXPECT_EQ(run.text(4, 1, 22), "Line  2 :  BUFFERS=20 ");
        EXPECT_EQ(run.text(5, 1, 12), "Line  3 :   ");
        EXPECT_EQ(run.console->cursor_row(), 6);
        EXPECT_FALSE(run.c_drive.exists("lpt1.txt"));
    }
}

TEST(SetFileRewrite, OnlyTheEmptyLineAndLinesExactlyAsTyped) {
    // Bytes above 7F must pass through unchanged, with no conversion to another character set.
    const std::string cp437 = "REM \x8E\x99\x9A\xDB";
    for (const Twin& twin : twins) {
        SCOPED_TRACE(twin.name);
        {
            testing::EditingRun run;
            run.c_drive.write(twin.set_file, old_content);
            run.answer({"", ""});
            twin.rewrite(*run.console, twin.set_file);
            EXPECT_EQ(run.c_drive.read(twin.set_file), "\r\n");
        }
        {
            // This run has no set file beforehand: when no copy is asked for, the old file is not
            // needed and the rewrite creates it. The 255 characters fill the longest line that the
            // line entry accepts.
            testing::EditingRun run;
            run.answer({"", "  SET A=1, 2  ", "ECHO \"a, b\"", cp437, std::string(255, 'z'), ""});
            twin.rewrite(*run.console, twin.set_file);
            EXPECT_EQ(run.c_drive.read(twin.set_file), "  SET A=1, 2  \r\nECHO \"a, b\"\r\n" +
                                                           cp437 + "\r\n" + std::string(255, 'z') +
                                                           "\r\n\r\n");
        }
    }
}

TEST(SetFileRewrite, CopyAnswersOfEachTwin) {
    struct Case {
        int twin;
        const char* answer;
        bool copied;
    };
    // Each twin takes its own letter in either case and treats the other's letter as a refusal.
    // The answer must be that one character, so "yes" makes no copy.
    const Case cases[] = {
        {0, "y", true}, {0, "Y", true}, {0, "p", false}, {0, "", false},  {0, "yes", false},
        {1, "p", true}, {1, "P", true}, {1, "y", false}, {1, "Y", false}, {1, "", false},
    };
    for (const Case& c : cases) {
        const Twin& twin = twins[c.twin];
        SCOPED_TRACE(std::string(twin.name) + " " + c.answer);
        testing::EditingRun run;
        run.c_drive.write(twin.set_file, old_content);
        run.answer({c.answer, "NEW", ""});
        twin.rewrite(*run.console, twin.set_file);
        // The copy is made of items: a comma splits a line, the blanks go.
        EXPECT_EQ(run.c_drive.read("lpt1.txt"),
                  c.copied ? "*      Two\r\nDEVICE=C:\\X.SYS /A\r\nB\r\n" : "");
        EXPECT_EQ(run.c_drive.read(twin.set_file), "NEW\r\n\r\n");
    }
}

TEST(SetFileRewrite, ACopyOfAMissingFileIsFileNotFound) {
    for (const Twin& twin : twins) {
        SCOPED_TRACE(twin.name);
        testing::EditingRun run;
        // Each twin needs its own accepting letter, or the copy would be skipped and the missing
        // file would go unnoticed.
        run.answer({twin.rewrite == editing::rewrite_config_set ? "y" : "p"});
        EXPECT_EQ(testing::run_error_of([&] { twin.rewrite(*run.console, twin.set_file); }),
                  console::ErrorCode::file_not_found);
        // The error comes from reading the old file for the copy, before the new one is opened for
        // writing, so no empty set file is left.
        EXPECT_FALSE(run.c_drive.exists(twin.set_file));
    }
}

}  // namespace
}  // namespace tarno
