#pragma once
// A failure of a switch from scripts, told in one line on standard error
// (status 1).

#include <string>

namespace tarno::app {

struct SwitchFailure {
    std::string message;
};

}  // namespace tarno::app
