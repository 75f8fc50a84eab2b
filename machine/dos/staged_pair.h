#pragma once
// A copy and the kept copy of the file it replaces, when the kept file lies on
// another drive: staged apart, put in place as one.

#include <memory>

#include "machine/dos/staged_copy.h"

namespace tarno::machine {

class StagedPair : public StagedCopy {
public:
    // `kept` is the old target's copy as the kept file (or the kept file's
    // removal, when there is no old target); `copy` replaces the target.
    StagedPair(std::unique_ptr<StagedCopy> kept, std::unique_ptr<StagedCopy> copy)
        : kept_(std::move(kept)), copy_(std::move(copy)) {}

    // The kept file first: killed in between, it holds the target's content,
    // and the target is old. A copy that cannot be put in place takes the
    // kept file back.
    void put_in_place() override;
    bool take_back() override;

private:
    std::unique_ptr<StagedCopy> kept_;
    std::unique_ptr<StagedCopy> copy_;
};

}  // namespace tarno::machine
