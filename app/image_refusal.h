#pragma once
// A drive image that cannot serve, refused before anything runs.

#include "machine/dos/fat/image_error.h"

namespace tarno::app {

// Tells why on standard error; returns the exit status: 1 for an image that
// another program holds locked, 2 (a profile error) for any other.
int refuse_image(const machine::ImageError& error);

}  // namespace tarno::app
