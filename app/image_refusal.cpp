/*
 * Turns an image error into a message on standard error and an exit status.
 */
#include "app/image_refusal.h"

#include "app/standard_error.h"

namespace tarno::app {

int refuse_image(const machine::ImageError& error) {
    tell_on_standard_error(error.what());
    return error.kind == machine::ImageError::Kind::locked ? 1 : 2;
}

}  // namespace tarno::app
