/*
 * Expands a command-line file name into the files it stands for. split_file_argument parts the
 * directory from the last name; a name without wildcards is resolved directly, while a pattern is
 * compared with the entries of the resolved directory. Matches are sorted, joined by inside to the
 * directory part as typed, and resolved again for their host paths.
 */
#include "machine/file_matches.h"

#include <algorithm>

#include "machine/dos_error.h"
#include "machine/dos_name.h"

namespace tarno::machine {

namespace fs = std::filesystem;

FileArgument split_file_argument(std::string_view argument) {
    std::size_t cut = argument.find_last_of("\\/");
    if (cut == std::string_view::npos) {
        // "c:x" splits after the colon into "c:" and "x"; a plain "x" has no directory part.
        cut = argument.size() >= 2 && argument[1] == ':' ? 1 : std::string_view::npos;
    }
    if (cut == std::string_view::npos) return FileArgument{"", std::string(argument)};
    return FileArgument{std::string(argument.substr(0, cut + 1)),
                        std::string(argument.substr(cut + 1))};
}

std::string inside(std::string_view directory, std::string_view name) {
    std::string path(directory);
    // No separator after a colon: "c:x" is relative to the current directory, while "c:\x" starts
    // at the root.
    if (!path.empty() && path.back() != '\\' && path.back() != '/' && path.back() != ':')
        path += '\\';
    return path + std::string(name);
}

std::vector<MatchedFile> matching_files(const Drives& drives, std::string_view argument) {
    const FileArgument parts = split_file_argument(argument);
    if (!has_wildcards(parts.name)) {
        const fs::path host = drives.resolve(argument);
        if (!fs::is_regular_file(host)) return {};
        return {MatchedFile{std::string(argument), host}};
    }
    const auto pattern = parse_dos_name(parts.name, true);
    if (!pattern) throw DosFailure(DosError::bad_file_name);
    // An empty directory part resolves to the current directory.
    const fs::path folder = drives.resolve(parts.directory);
    if (!fs::is_directory(folder)) throw DosFailure(DosError::path_not_found);

    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const auto dos_name = parse_dos_name(name);
        // An entry that cannot be examined is skipped, but a failed listing throws below instead
        // of giving a partial result.
        std::error_code entry_error;
        if (dos_name && matches(*pattern, *dos_name) && it->is_regular_file(entry_error))
            names.push_back(name);
    }
    if (error) throw DosFailure(dos_error_from_errno(error.value()));
    std::sort(names.begin(), names.end());

    std::vector<MatchedFile> files;
    for (const std::string& name : names) {
        const std::string dos_path = inside(parts.directory, name);
        files.push_back(MatchedFile{dos_path, drives.resolve(dos_path)});
    }
    return files;
}

}  // namespace tarno::machine
