#pragma once
// A display for tests: keeps the last image shown and counts bells.

#include "machine/devices/display.h"

namespace tarno::machine {

class HeadlessDisplay : public Display {
public:
    void show(const ScreenImage& image) override {
        shown_ = image;
        ++shows_;
    }
    void bell() override { ++bells_; }

    const ScreenImage& shown() const { return shown_; }
    int shows() const { return shows_; }
    int bells() const { return bells_; }

private:
    ScreenImage shown_{};
    int shows_ = 0;
    int bells_ = 0;
};

}  // namespace tarno::machine
