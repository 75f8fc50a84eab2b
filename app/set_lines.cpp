/*
 * Sorts one line of a start-up file by its first word and cuts out the file, program, directory,
 * drive or search path it refers to, without looking at the disk. Both public functions compare an
 * upper-case copy of that word but take file names and directories from the line itself, so these
 * keep their case. The helpers pass string views into the caller's line, while a LineNeed holds
 * copies of its own and may outlive the line.
 */
#include "app/set_lines.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tarno::app {

namespace {

constexpr std::string_view blanks = " \t";

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

std::string_view skip_blanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(blanks);
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

std::string_view trimmed(std::string_view text) {
    text = skip_blanks(text);
    const std::size_t last = text.find_last_not_of(blanks);
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

// The first word of a text, up to one of `ends`.
std::string_view word(std::string_view text, std::string_view ends) {
    // Without any of `ends` in the text, min turns npos into the whole text. A text that begins
    // with one of them gives an empty word, so callers skip leading blanks first where blanks are
    // ends.
    return text.substr(0, std::min(text.find_first_of(ends), text.size()));
}

// Drops the switches (/L:1,12048 /S) and SIZE= settings that stand before
// the program or driver of LH and DEVICEHIGH.
std::string_view skip_load_options(std::string_view text) {
    // Blanks are skipped before each round, so `option` has at least one character and option[0]
    // may be read. With "/L:1,12048 /S C:\DOS\ANSI.SYS" two rounds drop the switches and the third
    // stops at the path.
    for (text = skip_blanks(text); !text.empty(); text = skip_blanks(text)) {
        const std::string_view option = word(text, blanks);
        if (option[0] != '/' && upper(option).rfind("SIZE=", 0) != 0) break;
        text.remove_prefix(option.size());
    }
    return text;
}

// Where a file name ends in a command line: at a blank, a switch or a
// redirection.
constexpr std::string_view name_ends = " \t/<>|,;=+";

LineNeed program_need(std::string_view text) {
    const std::string_view name = word(skip_blanks(text), name_ends);
    // A name with a variable in it is known only when the batch file runs, so it asks for nothing.
    if (name.empty() || name.find('%') != std::string_view::npos) return {};
    return {LineNeed::Kind::program, std::string(name), {}};
}

constexpr std::array<std::string_view, 34> internal_commands{
    "BREAK",    "CHCP",   "CLS",    "COPY", "CTTY",   "DATE",   "DEL",   "DIR",   "ECHO",
    "ERASE",    "EXIT",   "FOR",    "GOTO", "IF",     "LFNFOR", "LOCK",  "MD",    "MKDIR",
    "PAUSE",    "PROMPT", "RD",     "REM",  "REN",    "RENAME", "RMDIR", "SHIFT", "TIME",
    "TRUENAME", "TYPE",   "UNLOCK", "VER",  "VERIFY", "VOL",    "SET",
};

// The table is in upper case and compared exactly, so `command` must be in upper case already.
bool is_internal(std::string_view command) {
    return std::find(internal_commands.begin(), internal_commands.end(), command) !=
           internal_commands.end();
}

// PATH's value: the directories between semicolons.
LineNeed search_path_need(std::string_view value) {
    // The kind is set before any directory is found: "PATH ;" gives a search path with an empty
    // list, which differs from PATH alone, where the caller returns no need.
    LineNeed need{LineNeed::Kind::search_path, {}, {}};
    value = trimmed(value);
    while (!value.empty()) {
        const std::string_view entry = trimmed(word(value, ";"));
        if (!entry.empty()) need.directories.emplace_back(entry);
        // The + 1 takes the semicolon along; the last entry has none, and min keeps the removal
        // within the value. "C:\DOS;;D:\UTIL" gives two directories, as the empty entry is passed
        // over.
        value.remove_prefix(std::min(value.size(), word(value, ";").size() + 1));
    }
    return need;
}

// CD's argument; CD alone, or with a drive alone, only shows a directory.
LineNeed directory_need(std::string_view argument) {
    const std::string_view directory = trimmed(word(skip_blanks(argument), " \t<>|"));
    if (directory.empty() || (directory.size() == 2 && directory[1] == ':')) return {};
    return {LineNeed::Kind::directory, std::string(directory), {}};
}

}  // namespace

LineNeed config_line_need(std::string_view line) {
    line = skip_blanks(line);
    const std::string_view key = word(line, " \t=?");
    const std::string keyword = upper(key);
    if (keyword != "DEVICE" && keyword != "DEVICEHIGH" && keyword != "INSTALL" &&
        keyword != "INSTALLHIGH" && keyword != "SHELL")
        return {};
    // DEVICE?=C:\HIMEM.SYS leaves "?=C:\HIMEM.SYS" here, and the next step drops the marks. If
    // nothing else follows the keyword, the value becomes empty and the line needs no file.
    std::string_view value = line.substr(key.size());
    value = value.substr(std::min(value.find_first_not_of(" \t?="), value.size()));
    if (keyword == "DEVICEHIGH") {
        // DEVICEHIGH /L:1,12048 /S =C:\DOS\ANSI.SYS: the "=" may follow the options.
        value = skip_load_options(value);
        value = value.substr(std::min(value.find_first_not_of(" \t="), value.size()));
    }
    const std::string_view file = word(value, " \t/");
    if (file.empty()) return {};
    return {LineNeed::Kind::file, std::string(file), {}};
}

LineNeed autoexec_line_need(std::string_view line) {
    line = skip_blanks(line);
    while (!line.empty() && line[0] == '@') line = skip_blanks(line.substr(1));
    if (line.empty() || line[0] == ':') return {};
    // A backslash, a dot and a colon are not in name_ends, so "CD\DOS", "ECHO." and "D:" each
    // arrive as one word; the tests below rely on that.
    const std::string_view first = word(line, name_ends);
    const std::string command = upper(first);
    std::string_view rest = line.substr(first.size());
    if (command.size() == 2 && command[1] == ':' &&
        std::isalpha(static_cast<unsigned char>(command[0])))
        return {LineNeed::Kind::drive, command, {}};
    // CD\ and CD.. need no blank after the command.
    for (const std::string_view cd : {"CD", "CHDIR"}) {
        if (command == cd) return directory_need(rest);
        // Equality has been ruled out, so a command that starts with `cd` is longer than it and
        // the index is in range. For CD\DOS the cut leaves \DOS.
        if (command.rfind(cd, 0) == 0 && (command[cd.size()] == '\\' || command[cd.size()] == '.'))
            return directory_need(line.substr(cd.size()));
    }
    if (command == "LH" || command == "LOADHIGH") return program_need(skip_load_options(rest));
    if (command == "CALL") return program_need(rest);
    if (command == "PATH") {
        rest = skip_blanks(rest);
        if (rest.empty()) return {};  // shows the path
        if (rest[0] == '=') rest.remove_prefix(1);
        return search_path_need(rest);
    }
    if (command == "SET") {
        rest = skip_blanks(rest);
        const std::string_view variable = word(rest, "=");
        // Equal sizes mean that there is no "=", so the line sets nothing; the test also keeps the
        // + 1 below within `rest`.
        if (variable.size() == rest.size() || upper(trimmed(variable)) != "PATH") return {};
        return search_path_need(rest.substr(variable.size() + 1));
    }
    // ECHO. and the like: an internal command with a dot after it.
    if (is_internal(command) || is_internal(word(command, "."))) return {};
    // Whatever no test above has claimed counts as a program, so a command without a program file
    // must be caught before this point.
    return program_need(line);
}

}  // namespace tarno::app
