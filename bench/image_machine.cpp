#include "image_machine.h"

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

}  // namespace

ImageMachine::ImageMachine(long mib, const std::vector<std::string>& options)
    : image_(folder_.path() / "dos.img") {
    // The images are made here, not by hand: mtools need not check their
    // geometry.
    ::setenv("MTOOLS_SKIP_CHECK", "1", 1);
    std::vector<std::string> mkfs = {"mkfs.fat", "-C"};
    mkfs.insert(mkfs.end(), options.begin(), options.end());
    mkfs.push_back(image_.string());
    mkfs.push_back(std::to_string(mib * 1024));
    run_or_throw(mkfs, folder_.path() / "mkfs.out");
    std::ofstream(folder_.path() / "machine.toml", std::ios::binary)
        << "[drives]\nC = { image = \"dos.img\" }\n\n[dos]\ncurrent_directory = 'C:\\'\n";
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

void ImageMachine::put_files(const std::filesystem::path& from) const {
    std::vector<std::string> arguments = {"-o"};
    for (const auto& entry : std::filesystem::directory_iterator(from))
        arguments.push_back(entry.path().string());
    arguments.push_back("::/");
    mtools("mcopy", arguments);
}

void ImageMachine::put_machine_files() const {
    testing::TempFolder files;
    make_machine_folder(files.path());
    put_files(files.path());
}

std::filesystem::path ImageMachine::copy_image(const std::string& name) const {
    const std::filesystem::path copy = folder_.path() / name;
    run_or_throw({"cp", "--sparse=always", image_.string(), copy.string()},
                 folder_.path() / "cp.out");
    return copy;
}

}  // namespace tarno::bench
