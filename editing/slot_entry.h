#pragma once
// The slot entry dialog: shows a slot's name, lets the user keep it or type a
// new one, rewrites the menu file with a new name and, in full mode, offers to
// rewrite the slot's set files. The name that stands after the dialog is left
// in the scratch file templine for the new-set functions.

#include <string>
#include <string_view>

#include "console/console.h"

namespace tarno::editing {

inline constexpr std::string_view templine = "templine";

struct SetFileNames {
    std::string config;    // syscfg.0nn
    std::string autoexec;  // sysexec.0nn
};

// Full mode (F3) reviews the set files after a name change; name-only mode
// (the new-set functions) does not.
enum class SlotEntryMode { full, name_only };

SetFileNames edit_slot_entry(console::Console& console, int slot, SlotEntryMode mode);

enum class ReconfigurationAnswer {
    yes,   // the dialog ran in full mode
    no,    // "N" or "n": the caller ends the program as F1 does
    other  // nothing was done
};

// F3's question before the dialog.
ReconfigurationAnswer confirm_reconfiguration(console::Console& console, int slot);

// The slot name from templine, read as one item (up to its first comma, the
// blanks around it dropped); templine is deleted.
std::string take_templine_name(console::Console& console);

// The start of a new set (F7, F8): the dialog in name-only mode on a cleared
// blue screen, then the name it left in templine, on a cleared screen.
struct NamedSlot {
    SetFileNames files;
    std::string name;
};
NamedSlot name_new_set(console::Console& console, int slot);

}  // namespace tarno::editing
