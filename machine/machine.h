#pragma once
// The virtual PC: owns the profile and the devices built from it; the display
// and keyboard are handed in (terminal or headless).

#include "machine/bios.h"
#include "machine/command/command_interpreter.h"
#include "machine/devices/display.h"
#include "machine/devices/keyboard.h"
#include "machine/dos/drives.h"
#include "machine/host/host_calls.h"
#include "machine/printer.h"
#include "machine/profile/profile.h"

namespace tarno::machine {

class Machine {
public:
    // The drives and the printer reach host files through `host`.
    Machine(Profile profile, Display& display, Keyboard& keyboard, HostCalls& host = real_host());
    // The same on drives already opened from the profile's (so that an image
    // that cannot be opened is refused before a display is taken).
    Machine(Profile profile, Drives drives, Display& display, Keyboard& keyboard,
            HostCalls& host = real_host());
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    const Profile& profile() const { return profile_; }
    Display& display() { return display_; }
    Keyboard& keyboard() { return keyboard_; }
    Drives& drives() { return drives_; }
    CommandInterpreter& interpreter() { return interpreter_; }
    Bios& bios() { return bios_; }
    Printer& printer() { return printer_; }

private:
    Profile profile_;
    Display& display_;
    Keyboard& keyboard_;
    Drives drives_;
    CommandInterpreter interpreter_;
    Bios bios_;
    Printer printer_;
};

}  // namespace tarno::machine
