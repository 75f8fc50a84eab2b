#pragma once
// The lock on an image while a drive uses it: an open file description lock
// over the whole file, as QEMU takes on the images it runs, so that an
// emulator and Tarno never write one image at the same time.

#include <string>

namespace tarno::machine {

// Takes a write lock on the open image `descriptor`; it lasts until the
// descriptor is closed. Throws ImageError (locked) when another program holds
// a lock on it, naming that program's pid where the host can tell it.
void lock_image(int descriptor, const std::string& name);

}  // namespace tarno::machine
