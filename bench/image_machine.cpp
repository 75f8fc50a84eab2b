/*
 * Creates a FAT image and its profile in a temporary folder by running outside tools, then fills,
 * flushes and copies the image. The constructor makes the image file that the other methods hand
 * to mtools or cp, and a tool that fails throws rather than leaving a half-filled image to be
 * measured. write_out() belongs after the last filling call, since its fsync does not cover later
 * changes.
 */
#include "image_machine.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "bench_support.h"

namespace tarno::bench {

namespace {

void run_or_throw(const std::vector<std::string>& arguments, const std::filesystem::path& output) {
    if (run_command(arguments, output).status != 0)
        throw std::runtime_error(arguments.front() + " failed");
}

// fsync() acts on the file, so a read-only descriptor also flushes pages that another process,
// such as mtools, left in the cache. Closing comes before the throw, so a failed fsync() does not
// leave the descriptor open.
void write_out_file(const std::filesystem::path& file) {
    const int descriptor = ::open(file.c_str(), O_RDONLY);
    const bool written = descriptor >= 0 && ::fsync(descriptor) == 0;
    if (descriptor >= 0) ::close(descriptor);
    if (!written) throw std::runtime_error("cannot write out " + file.string());
}

}  // namespace

long image_mib(long mib) {
    return quick_run() ? std::min(mib, 512L) : mib;
}

ImageMachine::ImageMachine(long mib, const std::vector<std::string>& options,
                           const std::string& program_directory)
    : image_(folder_.path() / "dos.img"), program_directory_("::/" + program_directory) {
    // The images are made here, not by hand: mtools need not check their
    // geometry.
    ::setenv("MTOOLS_SKIP_CHECK", "1", 1);
    std::vector<std::string> mkfs = {"mkfs.fat", "-C"};
    mkfs.insert(mkfs.end(), options.begin(), options.end());
    mkfs.push_back(image_.string());
    // mkfs.fat takes the size in blocks of 1024 bytes: 64 MiB is passed as 65536.
    mkfs.push_back(std::to_string(mib * 1024));
    run_or_throw(mkfs, folder_.path() / "mkfs.out");
    // The single quotes make a TOML literal string, which keeps the backslash as it is: "TARNO"
    // gives 'C:\TARNO' and an empty name 'C:\'.
    std::ofstream(folder_.path() / "machine.toml", std::ios::binary)
        << "[drives]\nC = { image = \"dos.img\" }\n\n[dos]\ncurrent_directory = 'C:\\"
        << program_directory << "'\n";
}

std::vector<std::string> ImageMachine::tarno_command() const {
    return {TARNO_BINARY, "--machine", (folder_.path() / "machine.toml").string()};
}

void ImageMachine::mtools(const std::string& tool,
                          const std::vector<std::string>& arguments) const {
    std::vector<std::string> command = {tool, "-i", image_.string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    run_or_throw(command, folder_.path() / "mtools.out");
}

void ImageMachine::put_files(const std::filesystem::path& from, const std::string& to) const {
    std::vector<std::string> arguments = {"-o"};
    for (const auto& entry : std::filesystem::directory_iterator(from))
        arguments.push_back(entry.path().string());
    arguments.push_back(to);
    mtools("mcopy", arguments);
}

void ImageMachine::put_machine_files() const {
    testing::TempFolder files, start_up_files;
    make_machine_folder(files.path());
    // Moved out, not copied, so that the second put_files() below finds only what belongs in the
    // program directory.
    for (const char* name : {"CONFIG.SYS", "AUTOEXEC.BAT"})
        std::filesystem::rename(files.path() / name, start_up_files.path() / name);
    put_files(start_up_files.path());
    // The root exists already; any other directory must be made before mcopy can fill it.
    if (program_directory_ != "::/") mtools("mmd", {program_directory_});
    put_files(files.path(), program_directory_);
}

void ImageMachine::put_tree(const TreeShape& shape) const {
    // One mmd for each top directory's subtree: many to a call.
    for (int top = 0; top < shape.top_count; ++top) {
        std::vector<std::string> directories;
        for (const std::string& path : shape.subtree(top)) directories.push_back("::/" + path);
        mtools("mmd", directories);
    }
}

void ImageMachine::write_out() const {
    write_out_file(image_);
}

std::filesystem::path ImageMachine::copy_image(const std::string& name) const {
    const std::filesystem::path copy = folder_.path() / name;
    // Runs of zeros become holes, so the copy's unused space takes no disk.
    run_or_throw({"cp", "--sparse=always", image_.string(), copy.string()},
                 folder_.path() / "cp.out");
    write_out_file(copy);
    return copy;
}

}  // namespace tarno::bench
