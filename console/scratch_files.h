#pragma once
// The scratch files of a function, removed when it is left by an exception (a
// function key that abandons it, the fatal error report, any ending), so that
// none stays behind. On its normal way the function removes them itself, by
// the DOS commands it runs.

#include <functional>
#include <initializer_list>
#include <string_view>

#include "console/console.h"

namespace tarno::console {

// Runs `body`; an exception that leaves it removes the files first and goes
// on. A test's keyboard script that ran out leaves everything where it stands,
// for the test to look at.
void with_scratch_files(Console& console, std::initializer_list<std::string_view> names,
                        const std::function<void()>& body);

}  // namespace tarno::console
