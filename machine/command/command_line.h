#pragma once
// Parsing a command interpreter's /C tail: the command name, its parameters and
// switches, and the output redirection. Only blanks and tabs separate words; every
// other character, shell metacharacters included, is part of a word.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarno::machine {

struct Redirection {
    std::string target;   // as written; empty when the > has no name after it
    bool append = false;  // >>
};

struct CommandLine {
    std::string name;  // empty for an empty line
    std::vector<std::string> parameters;
    std::vector<std::string> switches;       // with their slash, e.g. "/Y"
    std::optional<Redirection> redirection;  // the last one written
};

// Takes "/C line"; a tail without /C is taken as the line itself.
CommandLine parse_command_line(std::string_view tail);

}  // namespace tarno::machine
