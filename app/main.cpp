// tarno: the boot-configuration manager on its virtual PC.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/run.h"
#include "machine/profile.h"

namespace {

constexpr const char* help_text =
    "Tarno 4.1 - boot configuration manager\n"
    "\n"
    "usage: tarno [--machine PATH] [--help] [--version]\n"
    "\n"
    "  --machine PATH  the machine profile (TOML); default: $TARNO_MACHINE, or the\n"
    "                  built-in machine with drive C: at the working directory\n"
    "  --help          show this help\n"
    "  --version       show the version\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace tarno;
    app::Options options;
    try {
        options = app::parse_options(std::vector<std::string>(argv + 1, argv + argc),
                                     std::getenv("TARNO_MACHINE"));
    } catch (const app::UsageError& error) {
        std::fprintf(stderr, "tarno: %s\n%s\n", error.message.c_str(), app::usage_line);
        return 2;
    }
    if (options.help) {
        std::fputs(help_text, stdout);
        return 0;
    }
    if (options.version) {
        std::puts("tarno 4.1");
        return 0;
    }
    const std::filesystem::path working_directory = std::filesystem::current_path();
    machine::Profile profile;
    try {
        profile = options.machine_file
                      ? machine::load_profile(*options.machine_file, working_directory)
                      : machine::default_profile(working_directory);
    } catch (const machine::ProfileError& error) {
        std::fprintf(stderr, "tarno: %s\n", error.what());
        return 2;
    }
    return app::run_on_terminal(profile);
}
