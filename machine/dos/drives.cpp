/*
 * Turns DOS path texts into a drive and the names below its root, and passes the work to that
 * drive's file system, a host folder or a FAT image. A path goes through locate, which applies the
 * current drive and directory without touching the disk; the file system then decides what exists.
 * Copies are staged first and put in place later, so a failure while staging changes no target.
 * Switches of several files also write a record, an intent before the first target changes and
 * done after the last, which a later run reads to finish or take back a switch cut short.
 * Finishing therefore comes before cleaning up temporary files.
 */
#include "machine/dos/drives.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <optional>
#include <sstream>

#include "machine/dos/atomic_copy.h"
#include "machine/dos/dos_error.h"
#include "machine/dos/dos_name.h"
#include "machine/dos/dos_path.h"
#include "machine/dos/fat/image_error.h"
#include "machine/dos/fat/image_file_system.h"
#include "machine/dos/folder_file_system.h"
#include "machine/dos/free_space.h"
#include "machine/dos/staged_pair.h"

namespace tarno::machine {

namespace fs = std::filesystem;

namespace {

// A mapping with an image is opened as an image even when it also names a folder. Both branches
// throw instead of returning null, so the drives can use the result unchecked.
std::unique_ptr<DriveFileSystem> open_drive(const DriveProfile& mapping, HostCalls& host) {
    if (!mapping.image.empty()) {
        try {
            return std::make_unique<ImageFileSystem>(mapping.image, mapping.image_name,
                                                     mapping.partition, host);
        } catch (const ImageError& error) {
            // An image that cannot serve is the profile's key that names it;
            // a lock is not the profile's fault.
            if (error.kind == ImageError::Kind::locked || mapping.image_key.empty()) throw;
            // The key goes in front of the message so that the user sees which profile entry to
            // change; the kind is kept for callers that tell the cases apart.
            throw ImageError(error.kind, mapping.image_key + ": " + error.what());
        }
    }
    // With an error code, canonical reports a missing folder without throwing. The root then stays
    // empty, and the same ProfileError covers a folder that does not resolve and one that cannot
    // be opened.
    std::error_code error;
    const fs::path folder = fs::canonical(mapping.folder, error);
    std::optional<HostFolder> root;
    if (!error) root = HostFolder::open_path(folder, host);
    if (!root)
        throw ProfileError("drive " + std::string(1, mapping.letter) + ": folder " +
                           mapping.folder.string() + " does not exist");
    return std::make_unique<FolderFileSystem>(folder, std::move(*root));
}

}  // namespace

// The drives are opened before the current directory is parsed, because locating and checking it
// needs them. Failures of the directory's text, drive or existence all become a ProfileError that
// quotes it as the profile wrote it.
Drives::Drives(const std::vector<DriveProfile>& drives, const std::string& current_directory,
               HostCalls& host)
    : host_(&host) {
    for (const DriveProfile& mapping : drives)
        drives_.push_back(Drive{mapping.letter, mapping.free_space, open_drive(mapping, host)});
    DosPath parsed;
    try {
        parsed = parse_dos_path(current_directory);
    } catch (const DosFailure&) {
        throw ProfileError("current directory " + current_directory + " is not a DOS path");
    }
    // A current directory without a drive letter lies on C, which must then be mapped.
    current_drive_ = parsed.drive.value_or('C');
    if (!drive(current_drive_))
        throw ProfileError("current directory " + current_directory + " lies on no mapped drive");
    // Still empty, the current path makes a relative one start at the root.
    current_path_ = locate(parsed).names;
    // The names are kept in upper case whatever the profile's spelling, so current_directory shows
    // "c:\dos" as "C:\DOS".
    for (std::string& name : current_path_) name = upper_dos_name(name);
    // A missing last directory makes is_directory return false, while a missing one on the way to
    // it throws. Both leave this false and end in the same ProfileError.
    bool usable = false;
    try {
        usable = is_directory(this->current_directory());
    } catch (const DosFailure&) {
    }
    if (!usable)
        throw ProfileError("current directory " + current_directory +
                           " does not exist in its drive's folder");
}

// The letter may have either case, and the result is null when it is not mapped. The pointer leads
// into drives_, so adding or removing drives would make it invalid; it also serves as the drive's
// identity where two located paths are compared.
const Drives::Drive* Drives::drive(char letter) const {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    for (const Drive& mapping : drives_) {
        if (mapping.letter == letter) return &mapping;
    }
    return nullptr;
}

bool Drives::has_drive(char letter) const {
    return drive(letter) != nullptr;
}

char Drives::current_drive() const {
    return current_drive_;
}

// Separators stand only between names, so the root is "C:\" with its backslash and a deeper
// directory is "C:\DOS\BIN" without one at the end.
std::string Drives::current_directory() const {
    std::string text = std::string(1, current_drive_) + ":\\";
    for (std::size_t i = 0; i < current_path_.size(); ++i) {
        if (i > 0) text += '\\';
        text += current_path_[i];
    }
    return text;
}

Drives::Located Drives::locate(std::string_view dos_path) const {
    return locate(parse_dos_path(dos_path));
}

// Resolves a path by text alone, so the result may name something that does not exist. With
// C:\DOS\BIN current, "..\x" gives DOS and x on C, "\x" gives just x, and "d:x" gives x at the
// root of D. A letter that is not mapped is path_not_found.
Drives::Located Drives::locate(const DosPath& parsed) const {
    const char letter = parsed.drive.value_or(current_drive_);
    const Drive* mapping = drive(letter);
    if (!mapping) fail(DosError::path_not_found);
    // Other drives' current directory is their root.
    Located located{mapping, {}};
    // The mapped letter is compared, not the path's text, so "c:x" and "x" both start in the
    // current directory when C is current.
    if (!parsed.absolute && mapping->letter == current_drive_) located.names = current_path_;
    for (const std::string& part : parsed.components) {
        if (part == "..") {
            if (!located.names.empty()) located.names.pop_back();  // stops at the root, as on DOS
        } else if (part != ".") {
            located.names.push_back(part);
        }
    }
    return located;
}

fs::path Drives::resolve(std::string_view dos_path) const {
    const Located located = locate(dos_path);
    return located.drive->files->host_path(located.names);
}

std::string Drives::host_location(std::string_view dos_directory) const {
    const Located located = locate(dos_directory);
    return located.drive->files->host_location(located.names);
}

// A missing last name gives false, but a path whose earlier directories do not lead on throws
// path_not_found, so callers must be ready for both.
bool Drives::is_directory(std::string_view dos_path) const {
    const Located located = locate(dos_path);
    return located.drive->files->find(located.names).kind == EntryKind::directory;
}

// Paths on two drive letters never count as the same file, even when both letters are mapped to
// one host folder.
bool Drives::same_file(std::string_view first, std::string_view second) const {
    const Located a = locate(first);
    const Located b = locate(second);
    return a.drive == b.drive && a.drive->files->same_file(a.names, b.names);
}

std::unique_ptr<DosFile> Drives::open(std::string_view dos_path, FileAccess access) {
    const Located located = locate(dos_path);
    return located.drive->files->open(located.names, access);
}

// The staged copy lives until the end of this statement, so what it holds, the temporary file or
// the old content, goes as soon as the target is in place or the step has failed.
void Drives::copy(std::string_view from, std::string_view to) {
    stage_copy(from, to)->put_in_place();
}

// The source is opened first, then the target is located, then the kept file is checked, and the
// first failure is the one told, with the file it concerns. No target changes here: that waits for
// put_in_place on the result, and dropping the result instead abandons the copy.
std::unique_ptr<StagedCopy> Drives::stage_copy(std::string_view from, std::string_view to,
                                               std::string_view keep_as) {
    using File = CopyFailure::File;
    // Runs a step; its DosFailure is about `file`.
    const auto about = [](File file, auto&& step) {
        try {
            return step();
        } catch (const DosFailure& failure) {
            throw CopyFailure(failure.error, file);
        }
    };
    const std::unique_ptr<DosFile> input = about(File::source, [&] {
        const Located source = locate(from);
        return source.drive->files->open(source.names, FileAccess::read);
    });
    const Located target = about(File::target, [&] { return locate(to); });
    std::optional<Located> keep;
    if (!keep_as.empty()) {
        // The kept file may be missing or a regular file. It is checked before anything is staged,
        // so a directory of that name is refused while there is nothing to undo.
        keep = about(File::kept, [&] {
            Located kept = locate(keep_as);
            const EntryKind kind = kept.drive->files->find(kept.names).kind;
            if (kind != EntryKind::missing && kind != EntryKind::file)
                fail(DosError::access_denied);
            return kept;
        });
    }
    // On one drive, or with nothing to keep, the file system can move the old target itself. The
    // DrivePath is only a view of keep's names, which outlive the call.
    if (!keep || keep->drive == target.drive) {
        return about(File::target, [&] {
            return target.drive->files->stage_replace(
                target.names, *input, input->modified(),
                keep ? std::optional<DrivePath>(keep->names) : std::nullopt);
        });
    }
    // On another drive the kept file is a copy of the old target, staged too.
    std::unique_ptr<StagedCopy> kept = about(File::kept, [&] {
        DriveFileSystem& files = *target.drive->files;
        // With no old target there is nothing to keep, so an older kept file is staged to go. This
        // gives the same result as a replacement that keeps its file on the target's own drive.
        if (files.find(target.names).kind != EntryKind::file)
            return keep->drive->files->stage_removal(keep->names);
        const std::unique_ptr<DosFile> old = files.open(target.names, FileAccess::read);
        return keep->drive->files->stage_replace(keep->names, *old, old->modified(), std::nullopt);
    });
    // When this stage fails, the staged kept file is destroyed on the way out without having been
    // put in place, so the older kept file stays.
    std::unique_ptr<StagedCopy> copy = about(File::target, [&] {
        return target.drive->files->stage_replace(target.names, *input, input->modified(),
                                                  std::nullopt);
    });
    return std::make_unique<StagedPair>(std::move(kept), std::move(copy));
}

// Checks the first path completely before the second, so a missing first file is told as
// file_not_found even when the second path is wrong too. The second may be missing, in which case
// the first file takes its name; directories and paths on two drives are access_denied.
void Drives::exchange(std::string_view first, std::string_view second) {
    const Located a = locate(first);
    const EntryKind a_kind = a.drive->files->find(a.names).kind;
    if (a_kind == EntryKind::missing) fail(DosError::file_not_found);
    if (a_kind != EntryKind::file) fail(DosError::access_denied);
    const Located b = locate(second);
    if (b.drive != a.drive) fail(DosError::access_denied);
    const EntryKind b_kind = b.drive->files->find(b.names).kind;
    if (b_kind != EntryKind::missing && b_kind != EntryKind::file) fail(DosError::access_denied);
    a.drive->files->exchange(a.names, b.names);
}

std::unique_ptr<DirectoryWalk> Drives::open_directory(std::string_view dos_path) const {
    const Located located = locate(dos_path);
    return located.drive->files->walk(located.names);
}

std::vector<DirectoryEntry> Drives::list_directory(std::string_view dos_path) const {
    const Located located = locate(dos_path);
    return located.drive->files->list(located.names);
}

// Without wildcards the result is one file or none, its dos_path exactly as given. With them,
// "c:\dos\*.txt" lists "c:\dos\" and gives paths such as "c:\dos\a.txt". No match is an empty
// list, but a directory that does not exist is a DosFailure.
std::vector<MatchedFile> Drives::matching_files(std::string_view dos_path) const {
    const PathParts parts = split_dos_path(dos_path);
    if (!has_wildcards(parts.name)) {
        const Located located = locate(dos_path);
        FoundEntry found = located.drive->files->find(located.names);
        if (found.kind != EntryKind::file) return {};
        return {MatchedFile{std::move(found.name), std::string(dos_path)}};
    }
    const std::optional<DosName> pattern = parse_dos_name(parts.name, true);
    if (!pattern) fail(DosError::bad_file_name);
    // An empty text is no directory to list, so "." stands in for the current one. The results are
    // still built from the empty part: "*.txt" gives "a.txt", not ".\a.txt".
    const std::string directory = parts.directory.empty() ? "." : parts.directory;
    std::vector<MatchedFile> files;
    for (const DirectoryEntry& entry : list_directory(directory)) {
        // The parsed name is used without a test because a listing holds only valid DOS names; a
        // file system that listed another name would break this.
        if (!entry.is_directory && matches(*pattern, *parse_dos_name(entry.name)))
            files.push_back(MatchedFile{entry.name, inside(parts.directory, entry.name)});
    }
    return files;
}

void Drives::remove(std::string_view dos_path) {
    const Located located = locate(dos_path);
    located.drive->files->remove(located.names);
}

void Drives::rename(std::string_view from, std::string_view to) {
    const Located source = locate(from);
    const Located target = locate(to);
    if (target.drive != source.drive) {
        // The source's own failure comes first, as when both lie on one drive.
        if (source.drive->files->find(source.names).kind == EntryKind::missing)
            fail(DosError::file_not_found);
        // Called only for the exception it may throw: a target whose directories do not lead on is
        // path_not_found, and otherwise the move between drives is access_denied.
        target.drive->files->find(target.names);  // a target path that leads nowhere
        fail(DosError::access_denied);
    }
    source.drive->files->rename(source.names, target.names);
}

void Drives::make_directory(std::string_view dos_path) {
    const Located located = locate(dos_path);
    located.drive->files->make_directory(located.names);
}

// The root and the current directory are refused before the drive is asked, so current_path_ does
// not lose its directory through this call.
void Drives::remove_directory(std::string_view dos_path) {
    const Located located = locate(dos_path);
    if (located.names.empty() || same_file(dos_path, current_directory()))
        fail(DosError::access_denied);
    located.drive->files->remove_directory(located.names);
}

// The switch record lies in a folder drive's root, or beside the image file for an image drive.
// The returned place owns its folder handle, a duplicate of the root's in the first case. It is
// empty when the folder beside the image cannot be opened.
std::optional<Drives::RecordPlace> Drives::record_place(const Drive& mapping) const {
    if (const auto* folder = dynamic_cast<const FolderFileSystem*>(mapping.files.get()))
        return RecordPlace{folder->root().duplicate(), std::string(folder_record_name)};
    const fs::path image = mapping.files->host_path({});
    std::optional<HostFolder> beside = HostFolder::open_path(image.parent_path(), *host_);
    if (!beside) return std::nullopt;
    return RecordPlace{std::move(*beside), image_record_name(image)};
}

// Drives with the same host path share one record, so just the first of them contributes a place;
// otherwise a record would be read and finished twice.
std::vector<Drives::RecordPlace> Drives::record_places() const {
    std::vector<RecordPlace> places;
    std::vector<std::pair<fs::path, std::string>> seen;  // two partitions of one image
    for (const Drive& mapping : drives_) {
        std::pair<fs::path, std::string> key{mapping.files->host_path({}), {}};
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        seen.push_back(std::move(key));
        if (std::optional<RecordPlace> place = record_place(mapping))
            places.push_back(std::move(*place));
    }
    return places;
}

// Names a file as switch records do. A file on a folder drive gives its host folder and file name,
// such as "/x/C/DOS" and "A.TXT"; one on an image gives the image's path and "D:\DOS\A.TXT".
// Writing and looking up must both use this form, since entries are compared by plain equality.
// Image names are put in upper case so that the program's spelling does not matter.
std::pair<fs::path, std::string> Drives::record_name_of(const Located& located) const {
    const fs::path path = located.drive->files->host_path(located.names);
    if (dynamic_cast<const FolderFileSystem*>(located.drive->files.get()))
        return {path.parent_path(), path.filename().string()};
    std::string inside = std::string(1, located.drive->letter) + ":";
    for (const std::string& name : located.names) inside += "\\" + upper_dos_name(name);
    return {path, inside};
}

// Goes through the record of each place and lets finish_switch settle it; the writer value tells
// it whether the run that wrote the record may still be going. When several places report an
// outcome, the last one stays in half_done_switch_.
void Drives::finish_switches(SwitchWriter writer) {
    // A target on an image is named by its drive and its path there.
    const ImageTargets images = [this](const SwitchEntry& entry) -> std::optional<ImageTarget> {
        // The colon in second place marks a target on an image; a target on a folder drive is a
        // bare file name.
        if (entry.target.size() < 2 || entry.target[1] != ':') return std::nullopt;
        const Drive* mapping = drive(entry.target[0]);
        auto* image = mapping ? dynamic_cast<ImageFileSystem*>(mapping->files.get()) : nullptr;
        // The letter may be mapped differently now than when the record was written, so the entry
        // counts only if that drive still serves the very image it names.
        if (!image || image->host_path({}) != entry.folder) return std::nullopt;
        std::vector<std::string> path;
        // After the drive is cut off, "D:\DOS\A.TXT" leaves "\DOS\A.TXT". Splitting that gives an
        // empty piece, DOS and A.TXT, and the empty one is skipped.
        std::istringstream names(entry.target.substr(2));
        for (std::string name; std::getline(names, name, '\\');)
            if (!name.empty()) path.push_back(name);
        return ImageTarget{image->switch_steps(), std::move(path)};
    };
    for (const RecordPlace& place : record_places()) {
        const SwitchOutcome outcome = finish_switch(place.folder, writer, place.name, images);
        if (outcome != SwitchOutcome::none) half_done_switch_ = outcome;
    }
}

void Drives::finish_half_done_switch() {
    finish_switches(SwitchWriter::gone);
}

void Drives::remove_left_over_copies() {
    // This has to come first: a switch's record names temporary files that still hold contents it
    // needs, and the removal below would take them away.
    finish_switches(SwitchWriter::may_run);
    for (const Drive& mapping : drives_) {
        mapping.files->remove_left_overs();
        // An image's record is written beside it, through a temporary file.
        if (!dynamic_cast<const FolderFileSystem*>(mapping.files.get()))
            if (const std::optional<RecordPlace> place = record_place(mapping))
                remove_left_over_temporaries(place->folder);
    }
    // A switch keeps the kept pair in the current directory, the program's.
    if (auto* folder = dynamic_cast<FolderFileSystem*>(drive(current_drive_)->files.get()))
        folder->remove_left_overs_in(current_path_);
}

// Only a missing file gives nullopt. A path that leads nowhere, or a file that cannot be read,
// still throws, so a failure is not mistaken for absence.
std::optional<FileDigest> Drives::digest(std::string_view dos_path) {
    std::unique_ptr<DosFile> file;
    try {
        file = open(dos_path, FileAccess::read);
    } catch (const DosFailure& failure) {
        if (failure.error == DosError::file_not_found) return std::nullopt;
        throw;
    }
    return digest_of(*file);
}

// Changes several files as one. Each new content is staged, the full intent is written, the
// targets are put in place in order, and the record is then marked done. The record lies with the
// first target's drive, whatever drives the others are on. Failures are thrown as SwitchFailure
// with the file concerned, after taking back what was done as far as possible. An empty list does
// nothing and leaves any record alone.
void Drives::switch_files(const std::vector<FileChange>& changes) {
    struct Staged {
        const Drive* drive = nullptr;
        // Owned here, because the file systems take paths as views and the names are needed again
        // for the record.
        std::vector<std::string> names;
        // Destroying this drops the temporary file, or after put_in_place the old content, so it
        // must live until no step can need taking back.
        std::unique_ptr<StagedCopy> copy;
        // The digest of the new content; empty when the change removes the target.
        std::optional<FileDigest> result;
        // Set for targets on an image only, which also decides below whether the target's folder
        // needs a sync.
        std::optional<ImageChange> image;
    };
    // Runs a step; its DosFailure is about `file`.
    const auto about = [](const std::string& file, auto&& step) {
        try {
            return step();
        } catch (const DosFailure& failure) {
            throw SwitchFailure(failure.error, file);
        }
    };
    if (changes.empty()) return;
    const std::optional<RecordPlace> home = about(changes.front().target, [&] {
        return record_place(*locate(changes.front().target).drive);
    });
    if (!home) throw SwitchFailure(DosError::path_not_found, changes.front().target);
    SwitchRecord record{SwitchRecord::State::intent, ::getpid(), {}};
    std::vector<Staged> staged;
    // A switch that fails leaves the record of the one before (or none), and
    // no staged copy: a later run has nothing of it to finish.
    const std::optional<SwitchRecord> before = read_switch_record(home->folder, home->name);
    bool intent_written = false;
    const auto give_up = [&] {
        // The staged copies go while the record still says intent, so a run killed between the two
        // steps leaves something the next run can recognise and take back.
        staged.clear();
        if (!intent_written) return;
        try {
            if (before) {
                write_switch_record(home->folder, *before, home->name);
            } else {
                remove_switch_record(home->folder, home->name);
            }
        } catch (const DosFailure&) {
            // The next run finds the intent, and takes the switch back.
        }
    };
    // The record as it stands while the copies are staged: the files staged
    // so far, and one that names no drive for each still to come, so that
    // a run killed meanwhile is taken back.
    const auto record_so_far = [&](const Staged& current) {
        // Works on a copy, so the real record gains the entry only once staging has succeeded.
        // With three changes and the second being staged, it holds the finished first entry, the
        // current one without a waiting name, and one blank entry.
        SwitchRecord so_far = record;
        auto [folder, name] = record_name_of(Located{current.drive, current.names});
        so_far.entries.push_back(
            {std::move(folder), std::move(name), {}, current.result, current.image});
        for (std::size_t n = so_far.entries.size(); n < changes.size(); ++n)
            so_far.entries.push_back({{}, {}, {}, std::nullopt, ImageChange{}});
        // Set before the write, not after: a write that fails may have got part of the way, and
        // give_up must then restore the earlier record too. The same order is kept for the full
        // record.
        intent_written = true;
        write_switch_record(home->folder, so_far, home->name);
    };
    try {
        for (const FileChange& change : changes) {
            Staged file;
            // A null input means that the target is to be removed. That happens only for a change
            // marked kept whose source is missing: there is no old file to keep, so an older kept
            // one goes. Any other missing source fails the switch.
            std::unique_ptr<DosFile> input =
                about(change.source, [&]() -> std::unique_ptr<DosFile> {
                    try {
                        return open(change.source, FileAccess::read);
                    } catch (const DosFailure& failure) {
                        if (failure.error == DosError::file_not_found && change.kept)
                            return nullptr;
                        throw;
                    }
                });
            about(change.target, [&] {
                Located target = locate(change.target);
                file.drive = target.drive;
                file.names = std::move(target.names);
                DriveFileSystem& files = *file.drive->files;
                const EntryKind kind = files.find(file.names).kind;
                if (kind != EntryKind::missing && kind != EntryKind::file)
                    fail(DosError::access_denied);
                auto* folder = dynamic_cast<FolderFileSystem*>(&files);
                auto* image = dynamic_cast<ImageFileSystem*>(&files);
                // Taken before staging, while the target's entry is still the old one. For a
                // removal the two zeros stay; a replacement overwrites them below.
                if (image) file.image = ImageChange{0, 0, image->switch_steps().entry(file.names)};
                if (input) {
                    file.result = digest_of(*input);
                    // Computing the digest has read the file to its end, so the staging needs the
                    // position back at the start.
                    input->seek(0);
                    const Located source = locate(change.source);
                    if (image) {
                        // The chain is named in the record before it is on the disk.
                        file.image->chain.reset();
                        file.image->written = input->modified();
                        auto copy = image->stage_recorded_replace(
                            file.names, *input, input->modified(), [&](std::uint32_t first) {
                                file.image->chain = first;
                                record_so_far(file);
                            });
                        file.image->chain = copy->first_cluster();
                        file.copy = std::move(copy);
                    } else if (folder && change.kept && source.drive == file.drive) {
                        // A file kept on its own drive is a link to it, not a copy.
                        file.copy = folder->stage_link(file.names, source.names);
                    } else {
                        // Nothing is passed as the file to keep, because in a switch keeping the
                        // old file is a change of its own.
                        file.copy = files.stage_replace(file.names, *input, input->modified(),
                                                        std::nullopt);
                    }
                } else {
                    file.copy = files.stage_removal(file.names);
                }
            });
            auto [folder, name] = about(change.target, [&] {
                return record_name_of(Located{file.drive, file.names});
            });
            // The entry can be built only now, since the waiting name is known once the copy is
            // staged, and it must be built before the move below empties file.
            record.entries.push_back({std::move(folder), std::move(name), file.copy->waiting_name(),
                                      file.result, file.image});
            staged.push_back(std::move(file));
        }
        // The last step before any target changes. Until now a killed run left an intent with
        // blank entries, to be taken back; the full record gives the next run what it needs to
        // finish the switch.
        about(changes.front().target, [&] {
            // The staged copies' entries reach the disk before the record does.
            for (const SwitchEntry& entry : record.entries) {
                if (entry.image) continue;  // synced as it was staged
                if (const std::optional<HostFolder> folder =
                        HostFolder::open_path(entry.folder, *host_))
                    if (host_->sync(folder->descriptor()) != 0)
                        throw DosFailure(dos_error_from_errno(errno));
            }
            intent_written = true;
            write_switch_record(home->folder, record, home->name);
        });
    } catch (const SwitchFailure&) {
        // The steps above that can meet a DosFailure run inside about, which turns it into a
        // SwitchFailure, so this one handler covers them. No target has changed yet, so dropping
        // the copies and restoring the record is enough.
        give_up();
        throw;
    }
    // Targets change in the order of the list, so n also counts the copies already in place when
    // one fails.
    for (std::size_t n = 0; n < staged.size(); ++n) {
        try {
            staged[n].copy->put_in_place();
        } catch (const DosFailure& failure) {
            bool back = true;
            // Undone in reverse: if the copy at index 2 fails, 1 is taken back and then 0.
            // take_back stands before the && so that it still runs after an earlier one has
            // failed.
            for (std::size_t made = n; made-- > 0;) back = staged[made].copy->take_back() && back;
            // Else the next run finds the intent, and finishes the switch.
            if (back) give_up();
            throw SwitchFailure(failure.error, changes[n].target);
        }
    }
    // The old contents go (on an image, the chains no entry holds now): a run
    // killed meanwhile finds every file in place, and frees what is left.
    staged.clear();
    // Marked done only after the old contents are gone, so that the intent still covers a run
    // killed while they are being removed.
    record.state = SwitchRecord::State::done;
    try {
        write_switch_record(home->folder, record, home->name);
    } catch (const DosFailure&) {
        // Every file is in place; the next run sees so, and says done.
    }
}

// The outer optional is empty when no finished switch names the file. The inner one is empty when
// the switch removed it, so a caller must test both before using the digest.
std::optional<std::optional<FileDigest>> Drives::put_in_force(std::string_view dos_path) const {
    return recorded(dos_path, SwitchRecord::State::done);
}

std::optional<std::optional<FileDigest>> Drives::to_be_put_in_force(
    std::string_view dos_path) const {
    return recorded(dos_path, SwitchRecord::State::intent);
}

// Searches the records of all places, because a switch's record lies with its first target and may
// be on another drive than this file. The first entry with the same folder and name decides.
std::optional<std::optional<FileDigest>> Drives::recorded(std::string_view dos_path,
                                                          SwitchRecord::State state) const {
    const auto [folder, name] = record_name_of(locate(dos_path));
    for (const RecordPlace& place : record_places()) {
        const std::optional<SwitchRecord> record = read_switch_record(place.folder, place.name);
        if (!record || record->state != state) continue;
        for (const SwitchEntry& entry : record->entries)
            if (entry.folder == folder && entry.target == name) return entry.result;
    }
    return std::nullopt;
}

// Has to run before notices for them to tell what such a look finds.
void Drives::check_file_systems() {
    for (const Drive& mapping : drives_) mapping.files->check_file_system();
}

std::vector<std::string> Drives::notices() const {
    std::vector<std::string> said;
    for (const Drive& mapping : drives_)
        if (std::string notice = mapping.files->notice(); !notice.empty())
            said.push_back(std::move(notice));
    return said;
}

// Does not throw for an unmapped drive: that gives the default figures. A fixed value from the
// profile is returned as it stands, without asking the drive.
FreeSpace Drives::free_space(int drive_number) const {
    // Drive numbers count from 1 for A, with 0 for the current drive: 3 gives 'A' + 3 - 1, which
    // is C.
    const char letter =
        drive_number == 0 ? current_drive_ : static_cast<char>('A' + drive_number - 1);
    const Drive* mapping = drive(letter);
    if (!mapping) return FreeSpace{};
    if (mapping->fixed_free_space) return *mapping->fixed_free_space;
    // The file system reports cluster counts of any size, so they are fitted before a DOS program
    // gets them.
    return fitted_free_space(mapping->files->free_space());
}

}  // namespace tarno::machine
