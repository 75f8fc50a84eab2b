/*
 * Gathers facts about the slots and prints them on standard output. Both entry points walk the
 * slots in number order, collect SlotFacts and hand them to print_slots, which alone chooses
 * between tab-separated lines and one JSON document. The names come from run.state, so the menu
 * file has to be read into it before either is called. list_slots sends its notices and warnings
 * to standard error before it prints.
 */
#include "app/slot_listing.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/machine_access.h"
#include "app/machine_text_forms.h"
#include "app/slot_facts.h"
#include "app/slot_name.h"
#include "app/standard_error.h"
#include "app/switch_failure.h"
#include "machine/host/cp437.h"
#include "machine/host/host_text.h"

namespace tarno::app {

namespace {

// JSON output has to be UTF-8, and dump() throws on a string that is not. Each byte is mapped by
// itself, so the single byte 0x81 becomes "ü", two bytes long.
std::string utf8_from_cp437(std::string_view bytes) {
    std::string text;
    for (const char byte : bytes)
        machine::append_utf8(text, machine::cp437_glyph(static_cast<std::uint8_t>(byte)));
    return text;
}

const char* yes_no(bool value) {
    return value ? "yes" : "no";
}

void print_slots(const std::vector<SlotFacts>& slots, const Options& options) {
    if (options.json) {
        // Starting from an array keeps "slots" a list, [], when there is nothing to print;
        // ordered_json keeps the keys in the order written here.
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const SlotFacts& slot : slots)
            list.push_back({{"number", slot.number},
                            {"name", utf8_from_cp437(without_blanks(slot.name))},
                            {"sets", slot.sets},
                            {"current", slot.current},
                            {"kept", slot.kept}});
        std::fputs((nlohmann::ordered_json{{"slots", list}}.dump(2) + "\n").c_str(), stdout);
        return;
    }
    for (const SlotFacts& slot : slots) {
        std::string line = std::to_string(slot.number) + "\t" +
                           machine::host_text_from_cp437(without_blanks(slot.name));
        if (options.all_slots)
            line = line + "\t" + yes_no(slot.sets) + "\t" + yes_no(slot.current) + "\t" +
                   yes_no(slot.kept);
        std::fputs((line + "\n").c_str(), stdout);
    }
}

}  // namespace

// Returns 0 even when no slot is listed: the output is then empty, or an empty list with --json.
int list_slots(UnattendedMachine& run, const Options& options, bool held_elsewhere) {
    // On standard error, so that the listing stays what scripts read. The
    // look over the images reads only; not while another run changes them.
    if (!held_elsewhere) run.machine.drives().check_file_systems();
    tell_drive_notices(run.machine.drives());
    for (const std::string& warning :
         machine_text_warnings(run.machine.drives(), machine_text_files(""), FixBy::tools))
        tell_on_standard_error("warning: " + warning);
    std::vector<SlotFacts> slots;
    for (int slot = 1; slot <= shell::slot_count; ++slot) {
        const std::string& name = run.state.slot_names[static_cast<std::size_t>(slot)];
        if (!options.all_slots && name.empty()) continue;
        run.console.checkpoint();  // a long comparison still ends for a signal
        // The facts are gathered only for the options that may print them. A plain listing stores
        // false three times instead, and print_slots leaves those columns out.
        if (options.all_slots || options.json)
            slots.push_back(slot_facts(run.machine.drives(), slot, name, held_elsewhere));
        else
            slots.push_back({slot, name, false, false, false});
    }
    print_slots(slots, options);
    return 0;
}

// Needs the facts of each slot, named or not, to learn which are in force. The loop goes on after
// a match, so several slots can be listed.
int show_current(UnattendedMachine& run, const Options& options, bool held_elsewhere) {
    std::vector<SlotFacts> slots;
    for (int slot = 1; slot <= shell::slot_count; ++slot) {
        run.console.checkpoint();
        SlotFacts facts =
            slot_facts(run.machine.drives(), slot,
                       run.state.slot_names[static_cast<std::size_t>(slot)], held_elsewhere);
        if (facts.current) slots.push_back(std::move(facts));
    }
    // Printed before the throw, so that --json gives a whole document even with no match;
    // run_switch then flushes it, tells the message and returns 1.
    print_slots(slots, options);
    if (slots.empty())
        throw SwitchFailure{
            "no slot's set files are the ones in force (c:\\config.sys and "
            "c:\\autoexec.bat)"};
    return 0;
}

}  // namespace tarno::app
