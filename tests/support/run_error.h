#pragma once
// The error a console operation stops the program with.

#include <gtest/gtest.h>

#include <functional>

#include "console/run_end.h"

namespace tarno::testing {

inline console::ErrorCode run_error_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const console::RunError& error) {
        return error.code;
    }
    ADD_FAILURE() << "no error";
    return console::ErrorCode::unprintable;
}

}  // namespace tarno::testing
