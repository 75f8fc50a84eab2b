/*
 * Makes a slot's two set files from the start-up files in force, and renames the slot if a new
 * name is given. save_slot settles slot and name before anything is written; save_pair_as_slot
 * then reads both files, writes the new contents as drafts and puts them in place with a single
 * switch_files. Names are kept in code page 437 throughout and turned into host text for the
 * printed line.
 */
#include "app/save_slot.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "app/file_bytes.h"
#include "app/slot_choice.h"
#include "app/slot_name.h"
#include "app/switch_failure.h"
#include "console/errors.h"
#include "console/item_line.h"
#include "console/scratch_files.h"
#include "machine/devices/run_end.h"
#include "machine/dos/dos_error.h"
#include "machine/host/host_text.h"
#include "shell/menu_file.h"
#include "shell/slots.h"

namespace tarno::app {

namespace {

// Shared by labelled_set, which writes a label, and is_label_line, which has to recognise it
// later; a change here makes labels already on disk look like ordinary lines.
constexpr std::string_view label_blanks = "      ";
// The drafts of the three files, written in full before any is staged.
constexpr std::string_view config_draft = "savecfg.tmp";
constexpr std::string_view autoexec_draft = "saveexec.tmp";
constexpr std::string_view menu_draft = "savemenu.tmp";
// Differs from menu_file_number because write_menu_draft has both files open at once.
constexpr int draft_file_number = 2;
constexpr int menu_file_number = 1;

// The text after the mark must also be the name of a slot, so that an ordinary remark of the same
// shape is not dropped from the user's file.
bool is_label_line(std::string_view line, char mark, const shell::ProgramState& names) {
    if (line.size() < 1 + label_blanks.size() || line[0] != mark ||
        line.substr(1, label_blanks.size()) != label_blanks)
        return false;
    const std::string_view name = without_blanks(line.substr(1 + label_blanks.size()));
    // Slots count from 1. Unnamed ones are passed over, or a mark followed by blanks alone would
    // match an empty name.
    for (int slot = 1; slot <= shell::slot_count; ++slot)
        if (!without_blanks(names.slot_names[static_cast<std::size_t>(slot)]).empty() &&
            without_blanks(names.slot_names[static_cast<std::size_t>(slot)]) == name)
            return true;
    return false;
}

std::string read_whole(machine::Drives& drives, std::string_view dos_path) {
    std::optional<std::string> bytes = file_bytes(drives, dos_path);
    // Both start-up files are read before the first draft is written, so a missing one ends the
    // save with the slot's sets as they were.
    if (!bytes) throw SwitchFailure{"nothing to save: " + std::string(dos_path) + " is missing"};
    return std::move(*bytes);
}

void write_whole(machine::Drives& drives, std::string_view dos_path, std::string_view bytes) {
    // The file object is destroyed on return, also when write or flush throws, so it is gone
    // before switch_files works on the draft.
    const std::unique_ptr<machine::DosFile> file =
        drives.open(dos_path, machine::FileAccess::write);
    file->write(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    file->flush();
}

// The slot's name after the save, in code page 437.
std::string saved_name(const Options& options, const shell::ProgramState& state, int slot) {
    // Without --name the slot keeps the name it has, and must have one. Both paths drop the blanks
    // at either end, which lets save_pair_as_slot compare the result with the trimmed old name.
    if (!options.name) {
        if (without_blanks(state.slot_names[static_cast<std::size_t>(slot)]).empty())
            throw UsageError{"slot " + std::to_string(slot) +
                             " has no name: give it one with --name NAME"};
        return std::string(without_blanks(state.slot_names[static_cast<std::size_t>(slot)]));
    }
    const std::optional<std::string> name = machine::cp437_from_host(*options.name);
    if (!name)
        throw UsageError{"--name '" + *options.name +
                         "' has a character that code page 437 does not have"};
    // The name goes into the label line of both sets and into one item of the menu file; with a
    // line break in it, the rest would become a line of its own in each.
    if (name->find_first_of("\r\n") != std::string::npos) throw UsageError{"--name takes one line"};
    if (without_blanks(*name).empty())
        throw UsageError{"--name needs a NAME, and the one given is empty"};
    return std::string(without_blanks(*name));
}

// The menu file's items, one a line, with item `slot` the new name; a menu
// file of fewer items gets empty ones up to it.
void write_menu_draft(console::Console& console, int slot, std::string_view name) {
    console.open_file(shell::menu_file_name, menu_file_number, console::FileMode::read);
    console.open_file(menu_draft, draft_file_number, console::FileMode::write);
    int item = 0;
    // Runs to the end of the menu file and at least up to the slot. With three items and slot 5,
    // item 4 is written empty and item 5 gets the name; with twenty items, those after 5 are
    // copied as read.
    while (!console.at_end_of_file(menu_file_number) || item < slot) {
        const std::string read = console.at_end_of_file(menu_file_number)
                                     ? std::string()
                                     : console.read_item(menu_file_number);
        ++item;
        console.write_text(draft_file_number, console::item_line(item == slot ? name : read), true);
    }
    console.close_file({menu_file_number, draft_file_number});
}

constexpr std::initializer_list<std::string_view> drafts = {config_draft, autoexec_draft,
                                                            menu_draft};

void remove_drafts(console::Console& console) {
    for (const std::string_view draft : drafts) console.discard_scratch_file(draft);
}

}  // namespace

std::string old_config_set_file(int slot) {
    return "oldcfg." + shell::set_file_suffix(slot);
}
std::string old_autoexec_set_file(int slot) {
    return "oldexec." + shell::set_file_suffix(slot);
}

// Puts the new label first and keeps the text after it byte for byte. An old label is replaced, so
// repeated saves do not pile labels up.
std::string labelled_set(std::string_view bytes, char mark, std::string_view name,
                         const shell::ProgramState& names) {
    // Without a line break this is npos, and the whole text counts as the first line.
    const std::size_t line_end = bytes.find('\n');
    std::string_view first = bytes.substr(0, line_end);
    if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
    std::string set = std::string(1, mark) + std::string(label_blanks) + std::string(name) + "\r\n";
    // A first line that is no label stays, with all that follows; a label gives way to the new
    // one, and if it was the whole file nothing is added. `names` still has the names from before
    // the save, so a label with the slot's old name is recognised too.
    if (!is_label_line(first, mark, names))
        set += bytes;
    else if (line_end != std::string_view::npos)
        set += bytes.substr(line_end + 1);
    return set;
}

bool save_pair_as_slot(console::Console& console, machine::Drives& drives,
                       const shell::ProgramState& state, int slot, const std::string& name) {
    const std::string config = read_whole(drives, shell::config_target);
    const std::string autoexec = read_whole(drives, shell::autoexec_target);
    const bool renamed = name != without_blanks(state.slot_names[static_cast<std::size_t>(slot)]);
    // Asked before the switch, which puts both sets in place and would make the answer true each
    // time. One existing set is enough.
    const bool had_sets = !drives.matching_files(shell::config_set_file(slot)).empty() ||
                          !drives.matching_files(shell::autoexec_set_file(slot)).empty();

    // Clears drafts that a run killed outright could not remove itself.
    remove_drafts(console);
    // Left by a failure or a signal, no draft stays behind.
    console::with_scratch_files(console, drafts, [&] {
        write_whole(drives, config_draft, labelled_set(config, '*', name, state));
        write_whole(drives, autoexec_draft, labelled_set(autoexec, ':', name, state));
        // The menu file is left alone when the name is unchanged, and the switch below then leaves
        // it out as well.
        if (renamed) write_menu_draft(console, slot, name);
        {
            // All or none, as one switch; the sets they replace become the old
            // ones (a set that was missing leaves none).
            const std::string config_set = shell::config_set_file(slot);
            const std::string autoexec_set = shell::autoexec_set_file(slot);
            const std::string old_config = old_config_set_file(slot);
            const std::string old_autoexec = old_autoexec_set_file(slot);
            // Lives until the end of this inner block, so the hold covers the switch and not the
            // writing of the drafts.
            const auto held = console.hold_interruptions();
            if (renamed)
                console.switch_files({{config_set, config_draft},
                                      {autoexec_set, autoexec_draft},
                                      {shell::menu_file_name, menu_draft},
                                      {old_config, config_set, true},
                                      {old_autoexec, autoexec_set, true}});
            else
                console.switch_files({{config_set, config_draft},
                                      {autoexec_set, autoexec_draft},
                                      {old_config, config_set, true},
                                      {old_autoexec, autoexec_set, true}});
        }
    });
    remove_drafts(console);
    return had_sets;
}

int save_slot(UnattendedMachine& run, const Options& options) {
    // The slot comes first, because saved_name needs its number to look up the present name.
    const int slot = chosen_slot(options.slot, run.state);
    const std::string name = saved_name(options, run.state, slot);
    const bool had_sets =
        save_pair_as_slot(run.console, run.machine.drives(), run.state, slot, name);
    std::string line = "Saved c:\\config.sys and c:\\autoexec.bat as slot " + std::to_string(slot) +
                       " (" + machine::host_text_from_cp437(name) +
                       "): " + shell::config_set_file(slot) + " and " +
                       shell::autoexec_set_file(slot) +
                       (had_sets ? "; the previous ones are kept as " + old_config_set_file(slot) +
                                       " and " + old_autoexec_set_file(slot)
                                 : std::string()) +
                       "\n";
    std::fputs(line.c_str(), stdout);
    // Looked at after the line is printed: the save is complete by then, and the user learns of it
    // before the signal ends the run.
    if (const int signal = run.signals.ending_signal()) throw machine::HostSignal(signal);
    return 0;
}

}  // namespace tarno::app
