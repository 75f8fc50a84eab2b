#pragma once
// The DOS drives: each a host folder or a FAT image behind one interface
// (DriveFileSystem). Here DOS paths are parsed and resolved, "." and ".."
// (which stops at a drive's root, as on DOS) and the current directory
// included, and handed to the drive they name.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "machine/dos/directory_entry.h"
#include "machine/dos/dos_error.h"
#include "machine/dos/dos_file.h"
#include "machine/dos/drive_file_system.h"
#include "machine/dos/file_digest.h"
#include "machine/dos/staged_copy.h"
#include "machine/dos/switch_record.h"
#include "machine/host/host_calls.h"
#include "machine/profile/profile.h"

namespace tarno::machine {

struct DosPath;

// A failure of Drives::stage_copy, and which of its files it was about.
struct CopyFailure : DosFailure {
    enum class File { source, target, kept };
    CopyFailure(DosError code, File of) : DosFailure(code), file(of) {}
    File file;
};

// One file of a switch: `target` takes what `source` holds when the switch
// starts. A missing source is file_not_found, unless `kept` (the target
// keeps a file the switch replaces): then the target goes, and on the
// source's own folder drive the target is the source's file itself, linked,
// not a copy.
struct FileChange {
    std::string target;
    std::string source;
    bool kept = false;
};

// A failure of Drives::switch_files, and the DOS path of the file it was about.
struct SwitchFailure : DosFailure {
    SwitchFailure(DosError code, std::string of) : DosFailure(code), file(std::move(of)) {}
    std::string file;
};

class Drives {
public:
    // Opens every drive: a folder must exist (ProfileError otherwise), an
    // image is opened, locked and checked (ImageError otherwise). Checks that
    // the current directory exists on a mapped drive (ProfileError otherwise).
    // Folders' files are opened and written through `host`.
    Drives(const std::vector<DriveProfile>& drives, const std::string& current_directory,
           HostCalls& host = real_host());

    // Opens a file named by a DOS path (relative to the current directory).
    // Write creates or empties the file; append creates it when missing and
    // positions at its end. On a folder, a file with more than one hard link is
    // not written in place (access_denied): the write would reach its other
    // names, maybe outside the drive; copy, which renames, may replace it.
    // Throws DosFailure.
    std::unique_ptr<DosFile> open(std::string_view dos_path, FileAccess access);

    // Copies a file over another (or to a new one), also from one drive to
    // another, atomically: the target is at every moment its old or its new
    // content, and takes the source's date. Throws DosFailure: file_not_found
    // for a missing source, access_denied for a source or target that is no
    // regular file.
    void copy(std::string_view from, std::string_view to);
    // The first half of copy, on either kind of drive: the copy is made
    // beside the target and put in place later, so that files that belong
    // together change together. With `keep_as`, the file it replaces is kept
    // under that DOS path (DriveFileSystem::stage_replace); on another drive,
    // as a copy staged with it. Throws CopyFailure.
    std::unique_ptr<StagedCopy> stage_copy(std::string_view from, std::string_view to,
                                           std::string_view keep_as = {});
    // Changes files as one transaction (a switch: the start-up files and the
    // kept pair): every source is read and staged beside its target before
    // any target changes. Where every target lies in a host folder, the
    // switch's record (switch_record.h) is written durably first, in the
    // root of the first target's drive, so that a run killed at any moment
    // leaves the old files or, once the next run has finished the switch,
    // the new ones; the record then stays as what the switch put in force.
    // Where a target lies on an image, the copies are put in place one after
    // the other, and the ones made are taken back when one fails; the record
    // is written once they are all in place (beside the image when the first
    // target lies on one), as what the switch put in force. Throws
    // SwitchFailure; every target is then as it was.
    void switch_files(const std::vector<FileChange>& changes);
    // What the last recorded switch put in the file a DOS path names: its
    // digest, or nothing inside when the switch made it go. Nothing when no
    // switch recorded the file.
    std::optional<std::optional<FileDigest>> put_in_force(std::string_view dos_path) const;
    // The same for a switch begun and not yet done (one another run is
    // making): what it will leave in the file once finished.
    std::optional<std::optional<FileDigest>> to_be_put_in_force(std::string_view dos_path) const;
    // For a run that holds the machine's lock, which tells it that no other
    // run is making a switch: finishes a switch it finds half-done, whatever
    // process the pid in its record names now.
    void finish_half_done_switch();
    // What the opening of the drives (remove_left_over_copies, which finishes
    // a switch first) or finish_half_done_switch did with a switch a killed
    // run left half-done.
    SwitchOutcome half_done_switch() const { return half_done_switch_; }
    // The digest of a file of the drives; nothing when it is missing.
    std::optional<FileDigest> digest(std::string_view dos_path);

    // Swaps two files of one drive: each takes the other's content, and at no
    // moment is either missing or torn (DriveFileSystem::exchange). When only
    // the first exists, it becomes the second. Throws DosFailure:
    // file_not_found when the first is missing, access_denied for no regular
    // file or another drive.
    void exchange(std::string_view first, std::string_view second);

    // The host path of a DOS path, inside its drive's folder as mapped at
    // start-up, with the names as stored; for a drive that is an image, the
    // image. The file need not exist, but its directory must. For messages
    // and tests: nothing is opened by this path. Throws DosFailure.
    std::filesystem::path resolve(std::string_view dos_path) const;
    // Where the directory a DOS path names lies on the host, for messages:
    // "host folder /x/C/TARNO" or "image /x/dos.img". Throws DosFailure.
    std::string host_location(std::string_view dos_directory) const;

    // Whether the DOS path names an existing directory. Throws DosFailure like
    // resolve.
    bool is_directory(std::string_view dos_path) const;
    // Whether two DOS paths name the same existing file.
    bool same_file(std::string_view first, std::string_view second) const;

    // The files and directories of the directory a DOS path names, in name
    // order, one per DOS name; on a folder (HostFolder::dos_names) entries
    // whose names are not DOS names, and links, are left out. Throws
    // DosFailure: path_not_found for a path that leads to no directory.
    std::vector<DirectoryEntry> list_directory(std::string_view dos_path) const;
    // The directory a DOS path names, held for a walk such as TREE's, which
    // goes on from it and stays inside the drive. Throws DosFailure:
    // path_not_found for a path that leads to no directory.
    std::unique_ptr<DirectoryWalk> open_directory(std::string_view dos_path) const;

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
    // Renames a file within its drive, on a folder also into another
    // directory (an image's file stays in its own: access_denied); the new
    // name is taken as spelled. A target that exists is access_denied, and is
    // never replaced; on a folder, a name that differs only in case is the
    // same file, and takes the new spelling. Throws DosFailure.
    void rename(std::string_view from, std::string_view to);
    // Makes a directory, as DOS's MKDIR does; its parent must exist. Throws
    // DosFailure: access_denied when a file or directory has the name.
    void make_directory(std::string_view dos_path);
    // Removes an empty directory, as DOS's RMDIR does. Throws DosFailure:
    // path_not_found when there is no such directory, access_denied when it is
    // not empty, is a drive's root or is the current directory.
    void remove_directory(std::string_view dos_path);

    // Puts right on every drive what copies killed before they ended left
    // behind: first a switch left half-done (its record in a folder drive's
    // root, unless the run that writes it still runs), then temporary files
    // in a folder's root and in the current directory, clusters an image's
    // update left in use.
    void remove_left_over_copies();
    // Looks over each drive's file system, reading only, for notices().
    void check_file_systems();
    // Each drive's notice (DriveFileSystem::notice), those that say something.
    std::vector<std::string> notices() const;

    bool has_drive(char letter) const;
    // Drive number 1 = A:, 3 = C:; 0 = the current drive. Cluster counts fit
    // the DOS call's 16 bits.
    FreeSpace free_space(int drive_number) const;
    char current_drive() const;
    std::string current_directory() const;  // e.g. C:\TARNO

private:
    struct Drive {
        char letter = 'C';
        std::optional<FreeSpace> fixed_free_space;
        std::unique_ptr<DriveFileSystem> files;
    };
    // Where a DOS path leads: its drive and the names below the drive's root.
    struct Located {
        const Drive* drive = nullptr;
        std::vector<std::string> names;
    };
    Located locate(const DosPath& path) const;
    Located locate(std::string_view dos_path) const;
    const Drive* drive(char letter) const;
    // Where a switch's record may lie: each folder drive's root, and beside
    // each image; the folder, and the record's name there.
    struct RecordPlace {
        HostFolder folder;
        std::string name;
    };
    std::optional<RecordPlace> record_place(const Drive& mapping) const;
    std::vector<RecordPlace> record_places() const;
    // How a record names a file: its host folder (for an image, the image)
    // and its name there (for an image, its DOS path inside).
    std::pair<std::filesystem::path, std::string> record_name_of(const Located& located) const;
    void finish_switches(SwitchWriter writer);
    std::optional<std::optional<FileDigest>> recorded(std::string_view dos_path,
                                                      SwitchRecord::State state) const;

    HostCalls* host_;
    std::vector<Drive> drives_;
    char current_drive_ = 'C';
    std::vector<std::string> current_path_;  // components below the root, as DOS names
    SwitchOutcome half_done_switch_ = SwitchOutcome::none;
};

}  // namespace tarno::machine
