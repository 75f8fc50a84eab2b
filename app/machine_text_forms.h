#pragma once
// The text files of a machine that tarno and DOS read, looked at for the
// forms DOS misreads (text_form.h): the start-up files, the menu file and the
// set files.

#include <string>
#include <string_view>
#include <vector>

#include "app/text_form.h"
#include "machine/dos/drives.h"

namespace tarno::app {

// C:\CONFIG.SYS and C:\AUTOEXEC.BAT.
std::vector<std::string> start_up_text_files();
// The start-up files, and in the program directory (a DOS path;
// empty for the current directory) bootmenu.cfg and the set files.
std::vector<std::string> machine_text_files(std::string_view program_directory);

// The warnings for those of `files` that exist and can be read.
std::vector<std::string> machine_text_warnings(machine::Drives& drives,
                                               const std::vector<std::string>& files, FixBy fix);

}  // namespace tarno::app
