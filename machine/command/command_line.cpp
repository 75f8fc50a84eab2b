/*
 * Turns a command tail into a CommandLine in three passes: an optional /C is cut off, redirections
 * are taken out, and the rest is split into words and sorted into name, switches and parameters.
 * Redirections go before the split because a > needs no blanks around it. For example, "/C copy a
 * b/y>>log" gives the name copy, parameters a and b, the switch /y, and an appending redirection
 * to log.
 */
#include "machine/command/command_line.h"

#include <cctype>

namespace tarno::machine {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view skip_blanks(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    return text;
}

std::string_view strip_slash_c(std::string_view tail) {
    const std::string_view rest = skip_blanks(tail);
    if (rest.size() >= 2 && rest[0] == '/' && (rest[1] == 'C' || rest[1] == 'c'))
        return rest.substr(2);
    return tail;
}

// Takes every "> name" and ">> name" out of the line; the last one counts.
std::string take_redirections(std::string_view line, std::optional<Redirection>& redirection) {
    std::string rest;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] != '>') {
            rest += line[i++];
            continue;
        }
        Redirection found;
        ++i;
        if (i < line.size() && line[i] == '>') {
            found.append = true;
            ++i;
        }
        while (i < line.size() && is_blank(line[i])) ++i;
        while (i < line.size() && !is_blank(line[i]) && line[i] != '>') found.target += line[i++];
        // Each redirection replaces the one before, so "a>x>y" keeps only y. A > with nothing
        // after it is stored too, with an empty target.
        redirection = found;
        rest += ' ';  // "c:>file" still ends the word before it
    }
    return rest;
}

// Words split at blanks; a slash starts a switch, also inside a word ("b/y").
std::vector<std::string> split_words(std::string_view text) {
    std::vector<std::string> words;
    bool in_word = false;
    for (const char c : text) {
        if (is_blank(c)) {
            in_word = false;
            continue;
        }
        // A slash opens a new word even in the middle of one. No word is ever empty, which lets
        // parse_command_line call front() on each.
        if (!in_word || c == '/') words.emplace_back();
        words.back() += c;
        in_word = true;
    }
    return words;
}

}  // namespace

CommandLine parse_command_line(std::string_view tail) {
    CommandLine line;
    const std::string text = take_redirections(strip_slash_c(tail), line.redirection);
    std::vector<std::string> words = split_words(text);
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i == 0) {
            line.name = words[i];
        } else if (words[i].front() == '/') {
            line.switches.push_back(words[i]);
        } else {
            line.parameters.push_back(words[i]);
        }
    }
    return line;
}

}  // namespace tarno::machine
