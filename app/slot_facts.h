#pragma once
// What the switches tell about a slot: whether its set files exist, and
// whether they are the pair in force or the pair the last switch kept.

#include <string>
#include <string_view>

#include "machine/dos/drives.h"

namespace tarno::app {

struct SlotFacts {
    int number = 0;
    std::string name;      // as the menu file holds it, in code page 437
    bool sets = false;     // both set files exist
    bool current = false;  // they hold the bytes of c:\config.sys and c:\autoexec.bat
    bool kept = false;     // ... of config.prv and autoexec.prv
};

// With `held_elsewhere` (another run holds the machine and may be making a
// switch), "current" is what that switch will leave in force.
SlotFacts slot_facts(machine::Drives& drives, int slot, std::string name, bool held_elsewhere);

// Whether two files of the machine hold the same bytes; a missing one matches
// nothing.
bool same_bytes(machine::Drives& drives, std::string_view first, std::string_view second);

}  // namespace tarno::app
