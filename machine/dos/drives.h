#pragma once
// DOS drives mapped to host folders: DOS path parsing and resolution, confined to
// the drive's folder, and the file operations DOS offers on them.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos/atomic_copy.h"
#include "machine/dos/dos_error.h"
#include "machine/dos/dos_file.h"
#include "machine/dos/host_folder.h"
#include "machine/profile.h"

namespace tarno::machine {

struct DosPath;

// A failure of Drives::stage_copy, and which of its files it was about.
struct CopyFailure : DosFailure {
    enum class File { source, target, kept };
    CopyFailure(DosError error, File of) : DosFailure(error), file(of) {}
    File file;
};

// A regular file that a DOS path or pattern names.
struct MatchedFile {
    std::string name;      // the directory entry's name as stored, always a DOS name
    std::string dos_path;  // the directory part as written, then `name`
};

// An entry of a directory listing.
struct DirectoryEntry {
    std::string name;  // as stored, always a DOS name
    bool is_directory = false;
};

// Every operation reaches its file through descriptors, from the drive's folder
// as it was opened at start-up, one name at a time and never through a link
// (DOS has none): what a DOS path names always lies inside its drive, whatever
// is renamed or replaced by links on the host meanwhile. A link is refused as
// access_denied where a path leads through it, and is no file or directory of
// the drive: it is not listed, matched, opened, copied, deleted or renamed.
class Drives {
public:
    // Opens every drive's folder, which must exist, and checks that the current
    // directory exists on a mapped drive (ProfileError otherwise). Files are
    // opened and written through `host`.
    Drives(const std::vector<DriveProfile>& drives, const std::string& current_directory,
           HostCalls& host = real_host());

    // Opens a file named by a DOS path (relative to the current directory).
    // Write creates or empties the file; append creates it when missing and
    // positions at its end. A file with more than one hard link is not written
    // in place (access_denied): the write would reach its other names, maybe
    // outside the drive; copy, which renames, may replace it. Throws DosFailure.
    std::unique_ptr<DosFile> open(std::string_view dos_path, FileAccess access);

    // Copies a file over another (or to a new one) atomically: the target is at
    // every moment its old or its new content. Throws DosFailure: file_not_found
    // for a missing source, access_denied for a source or target that is no
    // regular file.
    void copy(std::string_view from, std::string_view to);
    // The first half of copy: the copy is made beside the target and put in
    // place later, so that files that belong together change together. With
    // `keep_as`, the file it replaces is kept under that DOS path of the same
    // drive (StagedCopy::put_in_place). Throws CopyFailure.
    std::unique_ptr<StagedCopy> stage_copy(std::string_view from, std::string_view to,
                                           std::string_view keep_as = {});
    // Swaps two files atomically: each takes the other's content, and at no
    // moment is either missing or torn. When only the first exists, it is
    // renamed to the second. Throws DosFailure: file_not_found when the first
    // is missing, access_denied for no regular file or another drive.
    void exchange(std::string_view first, std::string_view second);

    // The host path of a DOS path, inside its drive's folder as mapped at
    // start-up, with the names as stored. The file need not exist, but its
    // directory must. For messages and tests: nothing is opened by this path.
    // Throws DosFailure.
    std::filesystem::path resolve(std::string_view dos_path) const;

    // Whether the DOS path names an existing directory. Throws DosFailure like
    // resolve.
    bool is_directory(std::string_view dos_path) const;
    // Whether two DOS paths name the same existing file.
    bool same_file(std::string_view first, std::string_view second) const;

    // The files and directories of the directory a DOS path names, in name
    // order, one per DOS name (HostFolder::dos_names); entries whose names are
    // not DOS names, and links, are left out.
    // For walks such as TREE: each level is listed from the drive's folder
    // again, so a walk cannot be led out of the drive. Throws DosFailure:
    // path_not_found for a path that leads to no directory.
    std::vector<DirectoryEntry> list_directory(std::string_view dos_path) const;
    // The directory a DOS path names, held open: a walk that goes on from it
    // with HostFolder::folder stays inside the drive. Throws DosFailure:
    // path_not_found for a path that leads to no directory.
    HostFolder open_directory(std::string_view dos_path) const;

    // The regular files a DOS path names, in name order: with * or ? in its
    // last name, the entries of its directory that match (an empty directory
    // part is the current directory); otherwise the file itself if it exists.
    // Entries whose names are not DOS names, and links, are never matched.
    // Throws DosFailure: path_not_found for a directory part that leads to no
    // directory, bad_file_name for a name DOS cannot use.
    std::vector<MatchedFile> matching_files(std::string_view dos_path) const;

    // Deletes a file (not a directory). Throws DosFailure: file_not_found when
    // it is missing, permission_denied for a file the host does not let us
    // write, like a read-only file on DOS.
    void remove(std::string_view dos_path);
    // Renames a file within its drive, also into another directory; the new
    // name is taken as spelled. A target that exists is access_denied, and is
    // never replaced; a name that differs only in case is the same file, and
    // takes the new spelling. Throws DosFailure.
    void rename(std::string_view from, std::string_view to);
    // Makes a directory, as DOS's MKDIR does; its parent must exist. Throws
    // DosFailure: access_denied when a file or directory has the name.
    void make_directory(std::string_view dos_path);
    // Removes an empty directory, as DOS's RMDIR does. Throws DosFailure:
    // path_not_found when there is no such directory, access_denied when it is
    // not empty, is a drive's root or is the current directory.
    void remove_directory(std::string_view dos_path);

    // Removes from every drive's root folder the temporary files that copies
    // killed before they ended left there.
    void remove_left_over_copies();

    bool has_drive(char letter) const;
    // Drive number 1 = A:, 3 = C:; 0 = the current drive.
    FreeSpace free_space(int drive_number) const;
    char current_drive() const;
    std::string current_directory() const;  // e.g. C:\TARNO

private:
    struct Drive {
        DriveProfile profile;  // the folder made canonical
        HostFolder root;       // opened at start-up
    };
    // Where a DOS path leads: the open folder that holds the entry the last
    // name stands for, and that entry's name as stored (as spelled for a new
    // one; "." for a drive's root).
    struct Located {
        HostFolder folder;
        std::string name;
        EntryKind kind = EntryKind::missing;
        char drive = 'C';
        std::string spelled;  // the last name as the program wrote it
        std::filesystem::path host_path;
    };
    Located locate(const DosPath& path) const;
    Located locate(std::string_view dos_path) const;
    const Drive* drive(char letter) const;

    std::vector<Drive> drives_;
    char current_drive_ = 'C';
    std::vector<std::string> current_path_;  // components below the root, as DOS names
};

}  // namespace tarno::machine
