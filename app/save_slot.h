#pragma once
// --save SLOT [--name NAME]: the pair in force becomes the slot's two set
// files, each with the slot's label line first, as F8 and F7 write it. The
// slot's previous set files are kept as oldcfg.0nn and oldexec.0nn; with
// --name the menu file names the slot anew. The set files and the menu file
// change together: all are staged first, then put in place.

#include <string>
#include <string_view>

#include "app/options.h"
#include "app/unattended_machine.h"

namespace tarno::app {

// Returns the exit status (0) after a line on standard output that names the
// files; throws UsageError for a slot without a name and no --name, or a NAME
// that code page 437 cannot write.
int save_slot(UnattendedMachine& run, const Options& options);

// The writing of save_slot: the slot's sets (and, for a name that is not
// the slot's, the menu file) from the pair in force. Returns whether the
// slot had a set file before. A missing start-up file is a SwitchFailure; a
// copy that fails ends the run as a failure (console::ProgramFailure), every
// file as it was.
bool save_pair_as_slot(console::Console& console, machine::Drives& drives,
                       const shell::ProgramState& state, int slot, const std::string& name);

// A start-up file's bytes as a set file of a slot named `name`: the label line
// (`mark`, six blanks and the name, then CR LF) first. A first line that is a
// label line with `mark` of one of the slot names `names` is replaced; any
// other first line is kept below it.
std::string labelled_set(std::string_view bytes, char mark, std::string_view name,
                         const shell::ProgramState& names);

// Where a slot's previous set files are kept by a save.
std::string old_config_set_file(int slot);
std::string old_autoexec_set_file(int slot);

}  // namespace tarno::app
