#pragma once
// The display device: shows screen images. Implemented by the terminal and by the
// headless device of the tests.

#include "machine/devices/screen_image.h"

namespace tarno::machine {

class Display {
public:
    virtual ~Display() = default;
    // Makes the device show this image. Devices compare with what they showed
    // last and write only what changed.
    virtual void show(const ScreenImage& image) = 0;
    virtual void bell() = 0;
};

}  // namespace tarno::machine
