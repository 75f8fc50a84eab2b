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

// Takes a lock on the open image `descriptor`, a write lock when it is
// `writable`, else a read lock (which still keeps writers off), both as an
// open file description lock and as a flock(2) lock; it lasts until the
// descriptor is closed. Throws ImageError (locked) when another program holds
// a lock of either kind on it, naming that program's pid where the host can
// tell it (a record lock's holder).
void lock_image(int descriptor, const std::string& name, bool writable);

}  // namespace tarno::machine
