#pragma once
// A scripted keyboard for tests. By default a scripted press arrives when the
// program blocks waiting for a key, as a user who types at the prompt.
// type_ahead() presses are already waiting at the next poll, and press_after()
// presses arrive at a given device poll, while the program is busy. A blocking
// wait on an empty script ends the run with ScriptEnd. A timed wait takes the
// next scripted press as it would arrive, unless it was scripted as late.

#include <deque>
#include <string_view>

#include "machine/keyboard.h"
#include "machine/run_end.h"

namespace tarno::machine {

class HeadlessKeyboard : public Keyboard {
public:
    void press(KeyPress key) { script_.push_back({key, waits_for_block}); }
    void type(std::string_view text) {
        for (unsigned char c : text) press(character_key(c));
    }
    void type_ahead(KeyPress key) { script_.push_back({key, 0}); }
    // Arrives at the poll that makes polls() reach `poll`.
    void press_after(long poll, KeyPress key) { script_.push_back({key, poll}); }
    // Arrives when the program blocks, but after any timed wait has run out.
    void press_late(KeyPress key) { script_.push_back({key, comes_late}); }

    std::size_t waiting() const { return script_.size(); }
    long polls() const { return polls_; }

    std::optional<KeyPress> take_key() override {
        ++polls_;
        if (script_.empty() || script_.front().arrival == waits_for_block ||
            script_.front().arrival == comes_late || script_.front().arrival > polls_)
            return std::nullopt;
        return pop();
    }
    KeyPress wait_key() override {
        if (script_.empty()) throw ScriptEnd{};
        return pop();
    }
    std::optional<KeyPress> wait_key_for(std::chrono::milliseconds) override {
        if (script_.empty() || script_.front().arrival == comes_late) {
            if (!script_.empty()) script_.front().arrival = waits_for_block;
            return std::nullopt;
        }
        return pop();
    }
    void pause(std::chrono::milliseconds) override {}

private:
    static constexpr long waits_for_block = -1;
    static constexpr long comes_late = -2;
    struct Scripted {
        KeyPress key;
        long arrival;
    };
    KeyPress pop() {
        KeyPress key = script_.front().key;
        script_.pop_front();
        return key;
    }
    std::deque<Scripted> script_;
    long polls_ = 0;
};

}  // namespace tarno::machine
