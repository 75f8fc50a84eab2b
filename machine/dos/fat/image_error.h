#pragma once
// Why an image cannot serve as a drive: each message names the image and what
// was found in it, ready to be shown after "tarno: ".

#include <stdexcept>
#include <string>

namespace tarno::machine {

struct ImageError : std::runtime_error {
    enum class Kind {
        unusable,  // not a raw FAT image, or no such partition: a profile error
        damaged,   // a FAT file system whose structures contradict themselves
        locked,    // another program holds the image
        host,      // the host refused to open, read or lock it
    };
    ImageError(Kind of, const std::string& message) : std::runtime_error(message), kind(of) {}
    Kind kind;
};

}  // namespace tarno::machine
