/*
 * Builds the text of a starting machine profile in TOML, tells what kind of thing a host path is,
 * and writes a text to a file that must not exist yet. The three public functions share no state
 * and do not call each other, so the caller passes the text from new_profile_text on to
 * create_new_file. Building the text touches no file, as folders are compared by their spelling
 * alone. Writing reports each failure as a std::runtime_error that names the path.
 */
#include "machine/profile/new_profile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "machine/host/file_descriptor.h"
#include "machine/host/write_all.h"

namespace tarno::machine {

namespace fs = std::filesystem;

namespace {

// A TOML basic string: quotes, backslashes and control characters escaped.
std::string toml_string(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 names, do not turn negative and pass
        // for control characters below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// The folder as the profile names it: relative to the profile's folder when
// it lies inside it, so that the two can move together. Both are taken as
// given, links unresolved: a link re-pointed later is followed.
std::string written_folder(const fs::path& profile_folder, const fs::path& folder) {
    const fs::path inside = folder.lexically_relative(profile_folder.lexically_normal());
    // For a profile in /m, the folder /m/c gives "c" and /m itself gives ".". /x gives "../x" and
    // is written as it was passed, as is a folder with no relative form, for instance when only
    // one of the two paths is absolute.
    if (inside.empty() || *inside.begin() == "..") return folder.string();
    return inside.string();
}

std::string failure(const fs::path& file, const char* what, int error_number) {
    return file.string() + ": " + what + ": " + std::strerror(error_number);
}

}  // namespace

// Each drive becomes one line under [drives], in the order given. Drive C also supplies the path
// for the sample restart commands, which stay commented out, so the profile has no active
// [restart] until the user uncomments one.
std::string new_profile_text(const fs::path& profile_folder, const std::vector<NewDrive>& drives,
                             std::string_view current_directory) {
    // Stays "." when no drive has the letter C, so the samples then name the profile's own folder.
    std::string c_folder = ".";
    bool c_image = false;
    std::string text =
        "# A machine made by tarno --init. Start it with: tarno --machine <this file>\n"
        "# Relative paths are relative to this file's folder.\n"
        "\n"
        "[drives]\n";
    for (const NewDrive& drive : drives) {
        const std::string folder = written_folder(profile_folder, drive.folder);
        if (drive.letter == 'C') {
            c_folder = folder;
            c_image = drive.image;
        }
        // A folder drive reads C = "c", an image drive C = { image = "c.img" }.
        text += std::string(1, drive.letter) + " = " +
                (drive.image ? "{ image = " + toml_string(folder) + " }" : toml_string(folder)) +
                "\n";
    }
    // A DOS path holds no quote, so a literal string shows it as DOS does.
    text += "\n[dos]\ncurrent_directory = '" + std::string(current_directory) +
            "'   # the menu file, the set files and the path catalogue\n";
    // These quotes are for DOSBox, which splits its command line at spaces. toml_string then
    // escapes them for TOML: the folder my c ends up as "mount c \"my c\"". The QEMU samples use
    // c_folder instead, since there the path is part of a single argument.
    const std::string mount_folder =
        c_folder.find(' ') == std::string::npos ? c_folder : "\"" + c_folder + "\"";
    text +=
        "\n"
        "# After F10 Tarno can start the machine again: uncomment one [restart]\n"
        "# below. Without one it ends (status 0) and you start the emulator\n"
        "# yourself. Close the emulator before F10: two programs writing one drive\n"
        "# can lose data. The command runs in this file's folder.\n"
        "#\n";
    // An image and a folder need different emulator commands, so only the samples that fit drive C
    // are written.
    if (c_image) {
        text +=
            "# Tarno locks the image while it runs and lets go before the command\n"
            "# starts; an emulator that holds it locked keeps Tarno from starting.\n"
            "#\n"
            "# DOSBox, booting the DOS on the image (CONFIG.SYS and AUTOEXEC.BAT run):\n"
            "# [restart]\n"
            "# command = [\"dosbox\", \"-c\", " +
            toml_string("imgmount 2 " + mount_folder + " -t hdd -fs none") +
            ", \"-c\", \"boot -l c\"]\n"
            "#\n"
            "# QEMU, with the image as its first hard disk:\n"
            "# [restart]\n"
            "# command = [\"qemu-system-i386\", \"-m\", \"16\", \"-hda\", " +
            toml_string(c_folder) +
            "]\n"
            "#\n"
            "# 86Box, with the image named as its hard disk in the machine's 86box.cfg:\n"
            "# [restart]\n"
            "# command = [\"86Box\", \"--config\", \"86box.cfg\"]\n";
        return text;
    }
    text +=
        "# DOSBox, with drive C: mounted from the same folder; DOSBox runs the new\n"
        "# AUTOEXEC.BAT (it does not read CONFIG.SYS; DOSBox-X does):\n"
        "# [restart]\n"
        "# command = [\"dosbox\", \"-c\", " +
        toml_string("mount c " + mount_folder) +
        ", \"-c\", \"c:\", \"-c\", \"autoexec.bat\"]\n"
        "#\n"
        "# QEMU, with the folder shown to the guest as its hard disk (the guest needs\n"
        "# a DOS whose boot files are in the folder, such as FreeDOS):\n"
        "# [restart]\n"
        "# command = [\"qemu-system-i386\", \"-m\", \"16\", \"-boot\", \"c\",\n"
        "#            \"-drive\", " +
        toml_string("file=fat:rw:" + c_folder + ",format=raw") +
        "]\n"
        "#\n"
        "# 86Box, which boots disk images, not folders (for a drive C: that is an\n"
        "# image, named in the machine's 86box.cfg):\n"
        "# [restart]\n"
        "# command = [\"86Box\", \"--config\", \"86box.cfg\"]\n";
    return text;
}

// stat follows links, so a link to a folder counts as a folder. Any failure of stat gives missing,
// a dangling link included.
HostPathKind host_path_kind(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return HostPathKind::missing;
    if (S_ISDIR(status.st_mode)) return HostPathKind::folder;
    if (S_ISREG(status.st_mode)) return HostPathKind::regular_file;
    return HostPathKind::other;
}

void create_new_file(const fs::path& file, std::string_view text) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (error)
        throw std::runtime_error(file.parent_path().string() +
                                 ": cannot be made: " + error.message());
    // Written beside it under a name of its own, then linked to its name,
    // which fails rather than replace a file.
    std::string temporary = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX"));
    // mkostemp fills in the XXXXXX inside the string itself, so temporary holds the real name from
    // here on. Being in the target's folder keeps both names on one file system, which link and
    // rename require.
    FileDescriptor output(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!output.is_open()) throw std::runtime_error(failure(file, "cannot be written", errno));
    // written holds 0 or an error number. Each later step runs only while it is 0, so the first
    // error is the one reported.
    int written = write_all(output.get(), text);
    // Synced before the file gets its final name, so that a crash does not leave that name on a
    // partly written file.
    if (written == 0 && ::fsync(output.get()) != 0) written = errno;
    if (written == 0) written = output.close();
    int linked = 0;
    // link fails with EEXIST if the name is taken, even if it appeared a moment ago; a separate
    // check beforehand would leave a gap. If the fallback rename fails too, its error replaces the
    // first, so a taken name still ends as EEXIST.
    if (written == 0 && ::link(temporary.c_str(), file.c_str()) != 0) {
        linked = errno;
        // A file system without hard links: a rename that replaces nothing.
        if ((linked == EPERM || linked == EOPNOTSUPP) &&
            ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) == 0)
            linked = 0;
        else if (linked == EPERM || linked == EOPNOTSUPP)
            linked = errno;
    }
    ::unlink(temporary.c_str());
    if (written != 0) throw std::runtime_error(failure(file, "cannot be written", written));
    if (linked == EEXIST) throw std::runtime_error(file.string() + ": exists");
    if (linked != 0) throw std::runtime_error(failure(file, "cannot be written", linked));
}

}  // namespace tarno::machine
