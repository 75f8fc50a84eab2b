/*
 * Translates host errno values into DOS errors through one switch, grouping several host causes
 * under one DOS code; a value not listed becomes io_error.
 */
#include "machine/dos_error.h"

#include <cerrno>

namespace tarno::machine {

DosError dos_error_from_errno(int error_number) {
    switch (error_number) {
        case ENOENT: return DosError::file_not_found;
        case ENOTDIR: return DosError::path_not_found;
        // A read-only file system counts as a denied permission, while a directory or a busy file
        // in the way is access_denied below.
        case EACCES: case EPERM: case EROFS: return DosError::permission_denied;
        case EISDIR: case EEXIST: case EBUSY: case ETXTBSY: return DosError::access_denied;
        case EMFILE: case ENFILE: return DosError::too_many_files;
        case ENAMETOOLONG: case EINVAL: return DosError::bad_file_name;
        case ENOSPC: case EDQUOT: case EFBIG: return DosError::disk_full;
        case ENODEV: case ENXIO: case ENOMEDIUM: return DosError::not_ready;
        default: return DosError::io_error;
    }
}

}  // namespace tarno::machine
