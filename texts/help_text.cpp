/*
 * Holds the two help pages as raw stored items and hands them out as one span. An item is a blank,
 * an opening quotation mark, the text and, except in items 15, 20, 30 and 33, a closing mark; the
 * raw strings keep these marks and the backslash in item 4 literal. Page 1 has its title in item 2
 * and page 2 in item 25, each after an empty item. The tests address lines by these numbers, so an
 * item added or removed shifts the ones behind it.
 */
#include "texts/help_text.h"

namespace tarno::texts {

namespace {

// Four lines lack their closing quotation mark; they run to the end of the
// stored item.
constexpr std::string_view stored_help[] = {
    R"x( "")x",
    R"x( "                               Tarno 4.1 Help                      Page 1 of 2")x",
    R"x( "")x",
    R"x( "    [F1]  Returns you to DOS. If your c:\config.sys file has a header line")x",
    R"x( "          beginning with an asterisk (*), your current configuration type")x",
    R"x( "          will be echoed to the screen.")x",
    R"x( "")x",
    R"x( "    [F2]  Provides an environment check that reports, when set, the")x",
    R"x( "          following:  COMMAND.COM location via the SET COMSPEC parameter;")x",
    R"x( "          the library location via SET LIB; include library location via")x",
    R"x( "          SET INCLUDE; temporary storage device via SET TEMP or SET TMP;")x",
    R"x( "          the prompt setting via SET PROMPT; the current path via SET PATH;")x",
    R"x( "          and any other special environment settings for your software.")x",
    R"x( "")x",
    R"x( "    [F3]  Allows editing of existing SYSCFG.0nn and SYSEXEC.0nn files with-)x",
    R"x( "          out exiting Tarno41.  Also updates the BOOTMENU.CFG file.")x",
    R"x( "")x",
    R"x( "    [F4]  Makes a hardware check for amount of system memory, number of")x",
    R"x( "          floppy drives, hard drives, parallel ports, serial ports, and the")x",
    R"x( "          video type.  May not be compatible with all systems!)x",
    R"x( "")x",
    R"x( "    [F5]  Displays these Help screens.")x",
    R"x( "")x",
    R"x( "")x",
    R"x( "                               Tarno 4.1 Help                      Page 2 of 2")x",
    R"x( "")x",
    R"x( "    [F6]  Displays the Tarno information text, page by page.")x",
    R"x( "")x",
    R"x( "    [F7]  Allows creation of a new SYSEXEC.0nn from an existing or unassigned")x",
    R"x( "          menu location.)x",
    R"x( "")x",
    R"x( "    [F8]  Allows creation of a new SYSCFG.0nn from an existing or unassigned")x",
    R"x( "          menu location.)x",
    R"x( "")x",
    R"x( "    [F9]  Searches your hard drives using the MS-DOS TREE.COM utility for")x",
    R"x( "          specifications.  This provides a data file for use when creating")x",
    R"x( "          a new SYSEXEC.0nn file.  Press this key before attempting to use")x",
    R"x( "          the [F7] option.  TREE.COM must be in your execution path for this")x",
    R"x( "          feature to function.  Up to eight drives are supported.")x",
    R"x( "")x",
    R"x( "    [F10] Copies the selected SYSEXEC.0nn and SYSCFG.0nn to the root directory")x",
    R"x( "          of your C: drive, and executes a software reset similar to pressing")x",
    R"x( "          CTRL-ALT-DEL.")x",
};

}  // namespace

// Returns a view of the array without copying. The array lives as long as the program, so the span
// and the texts in it stay valid for any caller. The length, 43, comes from the array itself.
// Blanks and quotation marks are still in the items; the texts without them come from the reader's
// read_text.
std::span<const std::string_view> help_text_items() {
    return stored_help;
}

}  // namespace tarno::texts
