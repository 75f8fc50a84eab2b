#pragma once
// A copy written in full beside its target and put in place later, so that
// files that belong together change together: all are staged first, and only
// then put in place. Each kind of drive stages in its own way.

#include <string>

namespace tarno::machine {

class StagedCopy {
public:
    // A copy dropped without being put in place leaves its target as it was;
    // one put in place lets go of the target's old content now.
    virtual ~StagedCopy() = default;
    StagedCopy() = default;
    StagedCopy(const StagedCopy&) = delete;
    StagedCopy& operator=(const StagedCopy&) = delete;

    // Puts the copy over the target in one step. Throws DosFailure; the target
    // is then unchanged.
    virtual void put_in_place() = 0;
    // After put_in_place: puts the target's old content back (a target that
    // was missing goes again). False when that cannot be done.
    virtual bool take_back() = 0;
    // The name under which the copy waits beside its target (a folder's
    // temporary file), so that a record can tell a later run where to find
    // it; once put in place, the target's old content waits there. Empty
    // where the drive keeps no such name, and for a removal not yet put in
    // place.
    virtual std::string waiting_name() const { return {}; }
};

}  // namespace tarno::machine
