#pragma once
// The review of a renamed slot's old set files: each is listed, with the offer
// to rewrite it line by line.

#include "console/console.h"
#include "editing/slot_entry.h"

namespace tarno::editing {

// The CONFIG.SYS set file first, then the AUTOEXEC.BAT set file.
void review_set_files(console::Console& console, const SetFileNames& files);

}  // namespace tarno::editing
