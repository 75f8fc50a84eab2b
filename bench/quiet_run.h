#pragma once
// The console over the built-in machine on a fresh drive C:, with a keyboard
// nobody types on. Its flag stays down, so each checkpoint costs what it costs
// on a terminal with no input waiting; the tests' scripted keyboard is looked
// at at every checkpoint instead, to count them.

#include <csignal>
#include <stdexcept>

#include "support/headless_run.h"

namespace tarno::bench {

class QuietKeyboard : public machine::Keyboard {
public:
    QuietKeyboard() { set_attention(&no_input_); }
    std::optional<machine::KeyPress> take_key() override { return std::nullopt; }
    machine::KeyPress wait_key() override { throw std::runtime_error("nobody types"); }
    std::optional<machine::KeyPress> wait_key_for(std::chrono::milliseconds) override {
        return std::nullopt;
    }
    void pause(std::chrono::milliseconds) override {}
    void hold_ending_signals(bool) override {}

private:
    volatile std::sig_atomic_t no_input_ = 0;
};

struct QuietRun {
    testing::TempFolder c_drive;
    machine::HeadlessDisplay display;
    QuietKeyboard keyboard;
    machine::Machine machine{machine::default_profile(c_drive.path()), display, keyboard,
                             machine::real_host()};
    console::Console console{machine, texts::fixed_blocks()};
};

}  // namespace tarno::bench
