/*
 * Applies two staged copies one after the other and takes them back in reverse order.
 */
#include "machine/dos/staged_pair.h"

#include "machine/dos/dos_error.h"

namespace tarno::machine {

void StagedPair::put_in_place() {
    kept_->put_in_place();
    try {
        copy_->put_in_place();
    } catch (const DosFailure&) {
        kept_->take_back();
        throw;
    }
}

bool StagedPair::take_back() {
    // Stored before the &&, so both are taken back even when one fails.
    const bool copy_back = copy_->take_back();
    return kept_->take_back() && copy_back;
}

}  // namespace tarno::machine
