/*
 * Lists a slot's two set files, one after the other, and offers to rewrite each. review_set_file
 * serves both kinds; a ReviewedFile gives it the heading and the rewrite function to call.
 */
#include "editing/set_file_review.h"

#include <string>

#include "editing/answers.h"
#include "editing/set_file_rewrite.h"

namespace tarno::editing {

namespace {

constexpr int set_file_number = 3;

struct ReviewedFile {
    std::string_view heading;
    void (*rewrite)(console::Console&, std::string_view);
};

constexpr ReviewedFile config_review = {"This is your old Config.sys file ", rewrite_config_set};
constexpr ReviewedFile autoexec_review = {"This is your old Autoexec.bat file ",
                                          rewrite_autoexec_set};

void review_set_file(console::Console& console, const std::string& set_file,
                     const ReviewedFile& kind) {
    // Each review starts on a blank screen, so the second file's listing replaces the first's.
    console.clear_screen();
    console.open_file(set_file, set_file_number, console::FileMode::read);
    console.print_text(std::string(kind.heading) + '"' + set_file + '"' + " for rewrite", true);
    console.print_text("do you want to change it?", true);
    console.print_text("", true);
    // Items, not raw lines: a comma splits a line, the blanks around go.
    while (!console.at_end_of_file(set_file_number))
        console.print_text(console.read_item(set_file_number), true);
    // The file must be closed before the question, since a rewrite opens it again under the same
    // number 3.
    console.close_file({set_file_number});
    console.print_text("", true);
    const std::string answer = console.read_line("y/[n]");
    // Any answer but "Y" or "y", an empty line included, leaves the file unchanged.
    if (is_yes(answer)) {
        kind.rewrite(console, set_file);
        console.print_text("", true);
    }
}

}  // namespace

void review_set_files(console::Console& console, const SetFileNames& files) {
    review_set_file(console, files.config, config_review);
    review_set_file(console, files.autoexec, autoexec_review);
}

}  // namespace tarno::editing
