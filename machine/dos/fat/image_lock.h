#pragma once
// The lock on an image while a drive uses it: an open file description lock
// over the whole file, as QEMU takes on the images it runs, so that an
// emulator and Tarno never write one image at the same time.

#include <sys/types.h>

#include <string>

namespace tarno::machine {

// The image's lock covers the bytes before this offset, far past the end of
// any image; the byte at it is the machine's lock (machine_lock.h), which a
// Tarno run keeps while an emulator has the image.
inline constexpr off_t machine_lock_offset = off_t{1} << 62;

// Takes a write lock on the open image `descriptor`; it lasts until the
// descriptor is closed. Throws ImageError (locked) when another program holds
// a lock on it, naming that program's pid where the host can tell it.
void lock_image(int descriptor, const std::string& name);

}  // namespace tarno::machine
