/*
 * Compares two texts line by line and writes the differences as unified diff hunks. The texts are
 * split into lines, dtl finds the edit script, and unified_diff numbers the edits and groups
 * nearby changes. Comparison is on the raw bytes; code page 437 is converted only as a line is
 * written, so two different lines that look alike on the terminal still count as a change.
 * diff_slots gathers the hunks of both set files before printing and derives its exit status from
 * whether there are any.
 */
#include "app/slot_diff.h"

#include <algorithm>
#include <cstdio>
#include <dtl/dtl.hpp>
#include <optional>
#include <vector>

#include "app/file_bytes.h"
#include "app/standard_error.h"
#include "machine/host/host_text.h"
#include "shell/slots.h"

namespace tarno::app {

namespace {

constexpr long context = 3;

// Each line with its line end, the last maybe without one.
std::vector<std::string> lines_with_ends(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        // Without a line feed, the end is the last character, so "a\nb" gives "a\n" and "b". The
        // text isn't empty here, so size() - 1 can't wrap.
        const std::size_t end = std::min(text.find('\n'), text.size() - 1);
        lines.emplace_back(text.substr(0, end + 1));
        text.remove_prefix(end + 1);
    }
    return lines;
}

// A line for the terminal: code page 437 in the locale's encoding, with tabs
// and line ends as they are.
std::string host_line(std::string_view line) {
    std::string text;
    while (!line.empty()) {
        const std::size_t plain = std::min(line.find_first_of("\t\r\n"), line.size());
        text += machine::host_text_from_cp437(line.substr(0, plain));
        if (plain < line.size()) text += line[plain];
        line.remove_prefix(std::min(plain + 1, line.size()));
    }
    return text;
}

// `line` points into the vectors given to edit_script, which must outlive the edits and stay
// unchanged.
struct Edit {
    long long type;  // dtl::SES_DELETE, SES_COMMON, SES_ADD
    const std::string* line;
};

// The edit script, with each run of changes as its deletions, then its
// additions, as diff prints them.
std::vector<Edit> edit_script(const std::vector<std::string>& a,
                              const std::vector<std::string>& b) {
    dtl::Diff<std::string, std::vector<std::string>> diff(a, b);
    diff.compose();
    std::vector<Edit> edits;
    // The indices in dtl's script count from 1. An added line exists only in `b`; deleted and
    // common lines are taken from `a`.
    for (const auto& [line, info] : diff.getSes().getSequence())
        edits.push_back({info.type, info.type == dtl::SES_ADD
                                        ? &b[static_cast<std::size_t>(info.afterIdx - 1)]
                                        : &a[static_cast<std::size_t>(info.beforeIdx - 1)]});
    for (std::size_t start = 0; start < edits.size();) {
        if (edits[start].type == dtl::SES_COMMON) {
            ++start;
            continue;
        }
        std::size_t end = start;
        while (end < edits.size() && edits[end].type != dtl::SES_COMMON) ++end;
        // The partition must be stable so that lines keep their order within each kind: -a +x -b
        // +y becomes -a -b +x +y.
        std::stable_partition(edits.begin() + static_cast<long>(start),
                              edits.begin() + static_cast<long>(end),
                              [](const Edit& edit) { return edit.type == dtl::SES_DELETE; });
        start = end;
    }
    return edits;
}

// "-4,3", "-4" for one line, "-3,0" for none (the line before).
std::string hunk_range(char sign, long first, long count) {
    std::string range(1, sign);
    // With an empty old text, `first` is 1 and `count` 0, which gives "-0,0".
    range += std::to_string(count == 0 ? first - 1 : first);
    if (count != 1) range += "," + std::to_string(count);
    return range;
}

void append_line(std::string& out, char mark, const std::string& line) {
    out += mark;
    out += host_line(line);
    // lines_with_ends leaves only the last line of a text without a line feed. The marker supplies
    // the missing one, so the next mark still starts a new line.
    if (line.empty() || line.back() != '\n') out += "\n\\ No newline at end of file\n";
}

}  // namespace

std::string unified_diff(std::string_view old_text, std::string_view new_text,
                         std::string_view old_name, std::string_view new_name) {
    const std::vector<std::string> a = lines_with_ends(old_text), b = lines_with_ends(new_text);
    const std::vector<Edit> edits = edit_script(a, b);
    std::vector<long> changes;
    for (std::size_t i = 0; i < edits.size(); ++i)
        if (edits[i].type != dtl::SES_COMMON) changes.push_back(static_cast<long>(i));
    if (changes.empty()) return {};
    std::string out = "--- " + std::string(old_name) + "\n+++ " + std::string(new_name) + "\n";
    // Line numbers before each edit.
    std::vector<long> old_line(edits.size() + 1, 1), new_line(edits.size() + 1, 1);
    // Entry i holds the line number reached before edit i, and the extra last entry the one after
    // all edits, so the difference of two entries is a line count. Common, delete, add, common
    // gives 1 2 3 3 4 for the old text and 1 2 2 3 4 for the new: "@@ -1,3 +1,3 @@".
    for (std::size_t i = 0; i < edits.size(); ++i) {
        old_line[i + 1] = old_line[i] + (edits[i].type != dtl::SES_ADD);
        new_line[i + 1] = new_line[i] + (edits[i].type != dtl::SES_DELETE);
    }
    const long total = static_cast<long>(edits.size());
    for (std::size_t c = 0; c < changes.size();) {
        // A hunk goes on while the next change is within twice the context.
        std::size_t last = c;
        // Positions 7 apart have six common lines between them, just the trailing and leading
        // context of two hunks, which would touch. At 8 apart one line is left out, and a new hunk
        // begins.
        while (last + 1 < changes.size() && changes[last + 1] - changes[last] <= 2 * context + 1)
            ++last;
        const long begin = std::max(0L, changes[c] - context);
        // `end` is one past the last line shown, and is cut at the end of the script.
        const long end = std::min(total, changes[last] + context + 1);
        out += "@@ " +
               hunk_range('-', old_line[static_cast<std::size_t>(begin)],
                          old_line[static_cast<std::size_t>(end)] -
                              old_line[static_cast<std::size_t>(begin)]) +
               " " +
               hunk_range('+', new_line[static_cast<std::size_t>(begin)],
                          new_line[static_cast<std::size_t>(end)] -
                              new_line[static_cast<std::size_t>(begin)]) +
               " @@\n";
        for (long i = begin; i < end; ++i) {
            const Edit& edit = edits[static_cast<std::size_t>(i)];
            append_line(out,
                        edit.type == dtl::SES_ADD      ? '+'
                        : edit.type == dtl::SES_DELETE ? '-'
                                                       : ' ',
                        *edit.line);
        }
        c = last + 1;
    }
    return out;
}

int diff_slots(UnattendedMachine& run, int first, int second) {
    std::string out;
    for (const auto set_file : {shell::config_set_file, shell::autoexec_set_file}) {
        const std::string a_name = set_file(first), b_name = set_file(second);
        const auto a = file_bytes(run.machine.drives(), a_name);
        const auto b = file_bytes(run.machine.drives(), b_name);
        // The CONFIG.SYS differences may already be in `out`; they are printed before the error.
        // When both files are missing, only the first is named.
        if (!a || !b) {
            std::fputs(out.c_str(), stdout);
            tell_on_standard_error("File not found: " + (a ? b_name : a_name));
            return 2;
        }
        run.console.checkpoint();
        out += unified_diff(*a, *b, a_name, b_name);
    }
    std::fputs(out.c_str(), stdout);
    return out.empty() ? 0 : 1;
}

}  // namespace tarno::app
