/*
 * Runs one command line against a table of built-in commands. run parses the tail, opens the
 * output sink and passes both to run_built_in, which looks the name up and turns the command's
 * file errors into messages on that same sink. Afterwards run asks the sink whether the
 * redirection's file failed.
 */
#include "machine/command/command_interpreter.h"

#include <array>
#include <filesystem>
#include <optional>

#include "machine/command/command_line.h"
#include "machine/command/dos_commands.h"
#include "machine/command/redirection.h"
#include "machine/dos/dos_name.h"

namespace tarno::machine {

namespace {

struct BuiltIn {
    std::string_view name;
    void (*run)(const CommandLine&, const CommandContext&);
};

// Names are in upper case because run_built_in compares them with the upper-cased word. The array
// size must match the rows: a missing row would leave an empty name and a null function.
constexpr std::array<BuiltIn, 7> built_ins = {{
    {"COPY", copy_command},
    {"DEL", delete_command},
    {"ERASE", delete_command},
    {"REN", rename_command},
    {"RENAME", rename_command},
    {"SET", set_command},
    {"TREE", tree_command},
}};

}  // namespace

CommandInterpreter::CommandInterpreter(Drives& drives, const DosProfile& dos)
    : drives_(drives), dos_(dos) {}

std::optional<OutputFailure> CommandInterpreter::run(std::string_view command_tail,
                                                     CommandOutput& screen) {
    const CommandLine line = parse_command_line(command_tail);
    std::optional<CommandSink> sink;
    try {
        // The sink comes before the command, so a redirection that cannot be opened means the
        // command never runs. It is made for an empty line too: "> list.txt" alone still opens the
        // file for writing.
        sink.emplace(drives_, line.redirection, screen);
    } catch (const DosFailure&) {
        write_line(screen, "File creation error");
        return std::nullopt;
    } catch (const std::filesystem::filesystem_error&) {
        write_line(screen, "File creation error");
        return std::nullopt;
    }
    if (!line.name.empty()) run_built_in(line, *sink);
    return sink->failure();
}

void CommandInterpreter::run_built_in(const CommandLine& line, CommandOutput& output) {
    const CommandContext context{drives_, dos_, output};
    const std::string name = upper_dos_name(line.name);
    for (const BuiltIn& built_in : built_ins) {
        if (built_in.name != name) continue;
        try {
            built_in.run(line, context);
        } catch (const DosFailure& failure) {
            context.say(message_of(failure.error));
        } catch (const std::filesystem::filesystem_error& failure) {
            context.say(message_of(dos_error_from_errno(failure.code().value())));
        }
        return;
    }
    context.say("Bad command or file name");
}

}  // namespace tarno::machine
