// The command interpreter over arbitrary /C tails, redirection included, on a
// drive whose folder holds links out of it and link loops: nothing outside the
// drive folder changes or is copied in, output goes only where the line says,
// and nothing but a command's own messages comes back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/sandbox_drive.h"
#include "machine/command/command_interpreter.h"
#include "machine/dos/drives.h"

namespace {

class Screen : public tarno::machine::CommandOutput {
public:
    void write(std::string_view bytes) override {
        if (text.size() < (1 << 20)) text += bytes;
    }
    std::string text;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarno::machine;
    static tarno::fuzzing::SandboxDrive sandbox;
    static const DosProfile dos{
        "6.22", "C:\\DOS", {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS"}, true};
    // Messages echo the line: a line holding the outside file's first byte could
    // pass for its bytes.
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    if (line.find(tarno::fuzzing::outside_bytes.front()) != std::string_view::npos) return 0;
    {
        Drives drives({{'C', sandbox.drive(), std::nullopt}}, "C:\\DOS");
        CommandInterpreter interpreter(drives, dos);
        Screen screen;
        interpreter.run(line, screen);
        if (screen.text.find(tarno::fuzzing::outside_bytes.substr(0, 32)) != std::string::npos)
            std::abort();
    }
    sandbox.check();
    sandbox.restore();
    return 0;
}
