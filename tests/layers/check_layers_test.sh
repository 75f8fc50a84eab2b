#!/usr/bin/env bash
# scripts/check-layers on small trees of one file each: every way around the
# layer rules is reported, and the includes the rules allow pass.
# usage: check_layers_test.sh SCRIPT
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# expect pass|fail, the file, its include line, and what the case shows.
check() {
    local expect=$1 file=$2 line=$3 about=$4
    local tree="$work/tree"
    rm -rf "$tree"
    mkdir -p "$tree/$(dirname "$file")"
    printf '%s\n' "// $about" "$line" >"$tree/$file"
    # The headers that quoted includes may find beside the including file.
    for header in console/screen.h shell/dispatch.h machine/machine.h editing/answers.h; do
        mkdir -p "$tree/$(dirname "$header")"
        : >>"$tree/$header"
    done
    local status=0 output
    output=$("$script" "$tree" 2>&1) || status=$?
    if [ "$expect" = fail ] && { [ "$status" -eq 0 ] || ! grep -q "^$file:2: " <<<"$output"; }; then
        echo "not reported: $about ($file: $line)"
        failures=$((failures + 1))
    elif [ "$expect" = pass ] && [ "$status" -ne 0 ]; then
        echo "reported wrongly: $about ($file: $line): $output"
        failures=$((failures + 1))
    fi
}

check fail console/keys.cpp '#include "shell/dispatch.h"' "a higher layer"
check fail shell/menu.cpp '#include <machine/machine.h>' "angle brackets"
check fail shell/menu.cpp '# include "machine/machine.h"' "a space after the #"
check fail shell/menu.cpp '  #  include   "machine/machine.h"' "indented, spaces around include"
check fail shell/menu.cpp '#include "../machine/machine.h"' "a path up from the file's folder"
check fail texts/help.cpp '#include "../shell/../shell/dispatch.h"' "a winding relative path"
check fail console/keys.cpp '#include "shell/dispatch.hpp"' "a .hpp header"
check fail console/tables.inc '#include "shell/dispatch.h"' "an included file that is not .h or .cpp"
check fail console/keys.cpp '#include "machine/terminal/terminal.h"' "console and the concrete terminal"
check fail console/keys.cpp '#include "machine/devices/headless_keyboard.h"' "console and a headless device"
check fail info/report.cpp '#include "editing/answers.h"' "info and editing side by side"
check fail info/report.cpp '#include "../editing/answers.h"' "info and editing, relative"
check fail editing/entry.cpp '#include "info/text_pager.h"' "editing and info side by side"
check fail shell/menu.cpp '#include "app/run.h"' "the top layer"
check fail shell/menu.cpp '#include "../../etc/passwd"' "a path out of the repository"
check fail shell/menu.cpp '#include HEADER_OF_THE_DAY' "an include of a macro"
check fail console/keys.cpp '#include "machine/host/cp437.h"' "console and a host utility"
check fail console/keys.cpp '#include "machine/dos/dos_name.h"' "console and a DOS part it may not use"
check fail console/keys.cpp '#include "machine/devices/unattended_keyboard.h"' "console and a device itself"
check fail machine/host/utf8.cpp '#include "machine/devices/display.h"' "host/ and devices/"
check fail machine/host/utf8.cpp '#include "machine/profile/profile.h"' "host/ and profile/"
check fail machine/host/utf8.cpp '#include "machine/machine.h"' "host/ and the top"
check fail machine/host/utf8.cpp '#include "../dos/drives.h"' "host/ and dos/, relative"
check fail machine/devices/display.h '#include "machine/profile/profile.h"' "devices/ and profile/"
check fail machine/devices/display.h '#include "machine/pc/registers.h"' "devices/ and pc/"
check fail machine/devices/display.h '#include "machine/machine.h"' "devices/ and the top"
check fail machine/profile/profile.cpp '#include "machine/dos/drives.h"' "profile/ and dos/"
check fail machine/profile/profile.cpp '#include "machine/devices/keyboard.h"' "profile/ and devices/"
check fail machine/profile/profile.cpp '#include "machine/machine.h"' "profile/ and the top"
check fail machine/terminal/input.cpp '#include "machine/dos/drives.h"' "terminal/ and dos/"
check fail machine/terminal/input.cpp '#include "machine/pc/registers.h"' "terminal/ and pc/"
check fail machine/terminal/input.cpp '#include "machine/profile/profile.h"' "terminal/ and profile/"
check fail machine/terminal/input.cpp '#include "machine/machine.h"' "terminal/ and the top"
check fail machine/pc/bios_data_area.cpp '#include "machine/dos/drives.h"' "pc/ and dos/"
check fail machine/pc/bios_data_area.cpp '#include "../terminal/terminal.h"' "pc/ and terminal/, relative"
check fail machine/pc/bios_data_area.cpp '#include "machine/bios.h"' "pc/ and the top"
check fail machine/dos/drives.cpp '#include "machine/command/redirection.h"' "dos/ and command/"
check fail machine/dos/drives.cpp '#include "machine/terminal/terminal.h"' "dos/ and terminal/"
check fail machine/dos/drives.cpp '#include "machine/devices/display.h"' "dos/ and devices/"
check fail machine/dos/drives.cpp '#include "machine/printer.h"' "dos/ and the top"
check fail machine/command/copy.cpp '#include "machine/pc/registers.h"' "command/ and pc/"
check fail machine/command/copy.cpp '#include "machine/devices/keyboard.h"' "command/ and devices/"
check fail machine/command/copy.cpp '#include "machine/machine.h"' "command/ and the top"
check fail machine/machine.h '#include "machine/terminal/terminal.h"' "the top and terminal/"
check fail machine/disk/image.cpp '#include "machine/dos/drives.h"' "a room without rules"

check pass shell/menu.cpp '  #  include <console/screen.h>' "a program layer and console/"
check pass shell/menu.cpp '#include "dispatch.h"' "a header beside the file"
check pass shell/menu.cpp '#include <vector>' "a standard header"
check pass console/keys.cpp '#include "machine/machine.h"' "console and the machine"
check pass console/keys.cpp '#include "../machine/machine.h"' "console and machine/, relative"
check pass console/keys.cpp '#include "machine/devices/keyboard.h"' "console and a device interface"
check pass console/keys.cpp '#include "machine/dos/drives.h"' "console and the drives"
check pass console/keys.cpp '#include "machine/pc/bios_data_area.h"' "console and the BIOS data area"
check pass machine/host/host_text.cpp '#include "machine/host/cp437.h"' "host/ within itself"
check pass machine/devices/unattended_keyboard.h '#include "machine/host/script_signals.h"' "devices/ and host/"
check pass machine/profile/new_profile.cpp '#include "machine/host/write_all.h"' "profile/ and host/"
check pass machine/terminal/input.cpp '#include "machine/devices/keyboard.h"' "terminal/ and devices/"
check pass machine/terminal/output.cpp '#include "machine/host/write_all.h"' "terminal/ and host/"
check pass machine/pc/bios_data_area.cpp '#include "machine/profile/profile.h"' "pc/ and profile/"
check pass machine/pc/keyboard_service.cpp '#include "machine/devices/run_end.h"' "pc/ and devices/"
check pass machine/dos/services.cpp '#include "machine/pc/registers.h"' "dos/ and pc/"
check pass machine/dos/drives.cpp '#include "machine/profile/profile.h"' "dos/ and profile/"
check pass machine/dos/drives.cpp '#include "machine/host/host_calls.h"' "dos/ and host/"
check pass machine/command/copy.cpp '#include "machine/dos/drives.h"' "command/ and dos/"
check pass machine/command/copy.cpp '#include "machine/profile/profile.h"' "command/ and profile/"
check pass machine/machine.h '#include "machine/command/command_interpreter.h"' "the top and command/"
check pass machine/machine.h '#include "machine/devices/display.h"' "the top and devices/"
check pass machine/profile.cpp '#include "machine/dos/drives.h"' "the top and dos/"
check pass app/run.cpp '#include "machine/terminal/terminal.h"' "app/ and the terminal"
check pass editing/entry.cpp '#include "shell/dispatch.h"' "editing and shell"

[ "$failures" -eq 0 ] && echo "check-layers: every case as expected"
exit "$failures"
