#pragma once
// What fsck.fat -n reports, judged: whether it finds nothing but what an
// interrupted update leaves (clusters in use that no file holds, and so, on
// FAT32, FSInfo's free count short by them; FAT copies that differ but are
// intact).

#include <string_view>

namespace tarno::testing {

inline bool fsck_reports_only_left_overs(std::string_view report) {
    while (!report.empty()) {
        const std::size_t end = report.find('\n');
        const std::string_view line = report.substr(0, end);
        report = end == std::string_view::npos ? std::string_view() : report.substr(end + 1);
        const bool left_over = line.empty() || line.starts_with("fsck.fat ") ||
                               line.starts_with("Reclaimed ") ||
                               line.starts_with("Free cluster summary wrong") ||
                               line.starts_with("  Auto-correcting") ||
                               line.starts_with("FATs differ but appear to be intact") ||
                               line.starts_with("  Using first FAT") ||
                               line.starts_with("Leaving filesystem unchanged") ||
                               line.find(" files, ") != std::string_view::npos;
        if (!left_over) return false;
    }
    return true;
}

}  // namespace tarno::testing
