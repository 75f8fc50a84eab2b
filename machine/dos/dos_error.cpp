#include "machine/dos/dos_error.h"

#include <cerrno>

namespace tarno::machine {

DosError dos_error_from_errno(int error_number) {
    switch (error_number) {
        case ENOENT:
            return DosError::file_not_found;
        case ENOTDIR:
            return DosError::path_not_found;
        // The file or its folder is protected against the access.
        case EACCES:
        case EPERM:
        case EROFS:
            return DosError::permission_denied;
        // The file system refuses what was asked of that entry.
        case EISDIR:
        case EEXIST:
        case ENOTEMPTY:
        case EBUSY:
        case ETXTBSY:
        case ELOOP:
        case EXDEV:
            return DosError::access_denied;
        case EMFILE:
        case ENFILE:
            return DosError::too_many_files;
        case ENAMETOOLONG:
        case EINVAL:
        case EILSEQ:
            return DosError::bad_file_name;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return DosError::disk_full;
        case ENODEV:
        case ENXIO:
        case ENOMEDIUM:
        case ESTALE:
            return DosError::not_ready;
        default:
            return DosError::io_error;
    }
}

}  // namespace tarno::machine
