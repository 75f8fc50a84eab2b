#pragma once
// --check SLOT: whether the files a slot's two sets load are on the
// machine's drives. One line on standard output for each one missing,
// "syscfg.003:4: DEVICE=C:\DOS\EMM386.EXE: not found", and nothing else.
// Names resolve as DOS resolves them at boot: from drive C:'s root, a batch
// file's current directory (which CD and a drive letter change), PATH for
// bare names, .COM then .EXE then .BAT for a program without an extension.

#include "app/unattended_machine.h"

namespace tarno::app {

// Returns 0 when every file is found, 1 when one is missing (or a set file is).
int check_slot(UnattendedMachine& run, int slot);

}  // namespace tarno::app
