// What a line of a CONFIG.SYS or AUTOEXEC.BAT set asks of the disk.

#include "app/set_lines.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tarno::app {
namespace {

using Kind = LineNeed::Kind;

}  // namespace

// For the messages of failed comparisons.
void PrintTo(const LineNeed& need, std::ostream* out) {
    *out << "kind " << static_cast<int>(need.kind) << " '" << need.name << "'";
    // Brackets around each directory show where one ends, so {"C:\DOS", "D:\"} and a single joined
    // entry look different in a failure message.
    for (const std::string& directory : need.directories) *out << " [" << directory << "]";
}

namespace {

// The defaults let need(Kind::nothing) stand for a result with no name and no directories. Files,
// programs, directories and drives use the name; a search path leaves it empty and fills the list.
LineNeed need(Kind kind, std::string name = {}, std::vector<std::string> directories = {}) {
    return {kind, std::move(name), std::move(directories)};
}

// The file name is kept in the case it was written in, and what follows it is cut off, even
// without a blank: HIMEM.SYS/TESTMEM:OFF gives HIMEM.SYS. For DEVICEHIGH, options before the file
// such as /L:1,12048, /S or SIZE=1240 are skipped. The keyword has to match as a whole, so
// DEVICES= is not DEVICE=, and DEVICE= without a file asks for nothing.
TEST(SetLines, ConfigLinesThatLoadAFile) {
    const struct {
        const char* line;
        LineNeed need;
    } cases[] = {
        {"DEVICE=C:\\DOS\\HIMEM.SYS", need(Kind::file, "C:\\DOS\\HIMEM.SYS")},
        {"device = c:\\dos\\emm386.exe noems", need(Kind::file, "c:\\dos\\emm386.exe")},
        {"  DEVICE=HIMEM.SYS/TESTMEM:OFF", need(Kind::file, "HIMEM.SYS")},
        {"DEVICE?=C:\\DOS\\ANSI.SYS", need(Kind::file, "C:\\DOS\\ANSI.SYS")},
        {"DEVICEHIGH=C:\\DOS\\SETVER.EXE", need(Kind::file, "C:\\DOS\\SETVER.EXE")},
        {"DEVICEHIGH /L:1,12048 /S =C:\\DOS\\ANSI.SYS /X", need(Kind::file, "C:\\DOS\\ANSI.SYS")},
        {"DEVICEHIGH=/L:2 C:\\MOUSE.SYS", need(Kind::file, "C:\\MOUSE.SYS")},
        {"DEVICEHIGH SIZE=1240 C:\\DOS\\ANSI.SYS", need(Kind::file, "C:\\DOS\\ANSI.SYS")},
        {"INSTALL=C:\\DOS\\SHARE.EXE /L:20", need(Kind::file, "C:\\DOS\\SHARE.EXE")},
        {"InstallHigh=C:\\DOS\\DOSKEY.COM", need(Kind::file, "C:\\DOS\\DOSKEY.COM")},
        {"SHELL=C:\\COMMAND.COM C:\\ /E:1024 /P", need(Kind::file, "C:\\COMMAND.COM")},
        {"\tSHELL=\tD:\\4DOS.COM", need(Kind::file, "D:\\4DOS.COM")},
        // Settings, comments, labels and menu blocks load nothing.
        {"*      Standard", need(Kind::nothing)},
        {"FILES=40", need(Kind::nothing)},
        {"DOS=HIGH,UMB", need(Kind::nothing)},
        {"REM DEVICE=C:\\OLD.SYS", need(Kind::nothing)},
        {"; DEVICE=C:\\OLD.SYS", need(Kind::nothing)},
        {"[menu]", need(Kind::nothing)},
        {"DEVICES=C:\\X.SYS", need(Kind::nothing)},
        {"DEVICE=", need(Kind::nothing)},
        {"", need(Kind::nothing)},
    };
    // The line is added to the message to identify the row, as the printed needs alone do not show
    // which text was parsed.
    for (const auto& c : cases) EXPECT_EQ(config_line_need(c.line), c.need) << c.line;
}

// LH, LOADHIGH and CALL are looked through to the program they start, past options such as
// /L:1,2048. A command word may end without a blank, as in cd\games\doom or doskey>nul, yet
// CDROM.EXE must not be read as CD. What an IF would run is not followed.
TEST(SetLines, BatchLines) {
    const struct {
        const char* line;
        LineNeed need;
    } cases[] = {
        {"C:\\DOS\\SMARTDRV.EXE /X", need(Kind::program, "C:\\DOS\\SMARTDRV.EXE")},
        {"mouse", need(Kind::program, "mouse")},
        {"@MSCDEX /D:MSCD001", need(Kind::program, "MSCDEX")},
        {"  keyb gr,,keyboard.sys", need(Kind::program, "keyb")},
        {"doskey>nul", need(Kind::program, "doskey")},
        {"LH C:\\MOUSE\\MOUSE.COM", need(Kind::program, "C:\\MOUSE\\MOUSE.COM")},
        {"loadhigh /L:1,2048 /S mouse", need(Kind::program, "mouse")},
        {"LH SIZE=100 nc", need(Kind::program, "nc")},
        {"CALL C:\\BIN\\SETUP.BAT", need(Kind::program, "C:\\BIN\\SETUP.BAT")},
        {"call setenv x y", need(Kind::program, "setenv")},
        {"PATH C:\\DOS;C:\\UTIL", need(Kind::search_path, "", {"C:\\DOS", "C:\\UTIL"})},
        {"PATH=C:\\DOS;;D:\\", need(Kind::search_path, "", {"C:\\DOS", "D:\\"})},
        {"path %PATH%;C:\\BIN", need(Kind::search_path, "", {"%PATH%", "C:\\BIN"})},
        {"PATH ;", need(Kind::search_path)},
        {"SET PATH=C:\\GAMES", need(Kind::search_path, "", {"C:\\GAMES"})},
        {"set path = c:\\a", need(Kind::search_path, "", {"c:\\a"})},
        {"PATH", need(Kind::nothing)},
        {"CD \\GAMES", need(Kind::directory, "\\GAMES")},
        {"cd\\games\\doom", need(Kind::directory, "\\games\\doom")},
        {"CHDIR D:\\WORK", need(Kind::directory, "D:\\WORK")},
        {"cd..", need(Kind::directory, "..")},
        {"CD", need(Kind::nothing)},
        {"CD D:", need(Kind::nothing)},
        {"d:", need(Kind::drive, "D:")},
        // Internal commands, labels, comments and names made of variables.
        {":      Standard", need(Kind::nothing)},
        {"@ECHO OFF", need(Kind::nothing)},
        {"echo.", need(Kind::nothing)},
        {"SET TEMP=C:\\TEMP", need(Kind::nothing)},
        {"SET", need(Kind::nothing)},
        {"PROMPT $p$g", need(Kind::nothing)},
        {"REM MOUSE", need(Kind::nothing)},
        {"IF EXIST C:\\X.BAT CALL C:\\X.BAT", need(Kind::nothing)},
        {"cls", need(Kind::nothing)},
        {"%COMSPEC% /C VER", need(Kind::nothing)},
        {"", need(Kind::nothing)},
        {"CDROM.EXE", need(Kind::program, "CDROM.EXE")},
    };
    for (const auto& c : cases) EXPECT_EQ(autoexec_line_need(c.line), c.need) << c.line;
}

}  // namespace
}  // namespace tarno::app
