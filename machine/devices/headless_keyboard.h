#pragma once
// A scripted keyboard for tests. By default a scripted press arrives when the
// program blocks waiting for a key, as a user who types at the prompt.
// type_ahead() presses are already waiting at the next poll, and press_after()
// presses arrive at a given device poll, while the program is busy. A blocking
// wait on an empty script ends the run with ScriptEnd. A timed wait takes the
// next scripted press as it would arrive, unless it was scripted as late. A
// host signal can be scripted too: it ends the run (HostSignal) at a given
// poll, or, while the ending signals are held, at the first look after they
// are let go.

#include <deque>
#include <string_view>

#include "machine/devices/keyboard.h"
#include "machine/devices/run_end.h"

namespace tarno::machine {

class HeadlessKeyboard : public Keyboard {
public:
    void press(KeyPress key) { script_.push_back({key, waits_for_block}); }
    void type(std::string_view text) {
        for (char c : text) press(character_key(static_cast<unsigned char>(c)));
    }
    void type_ahead(KeyPress key) { script_.push_back({key, 0}); }
    // Arrives at the poll that makes polls() reach `poll`.
    void press_after(long poll, KeyPress key) { script_.push_back({key, poll}); }
    // Arrives when the program blocks, but after any timed wait has run out.
    void press_late(KeyPress key) { script_.push_back({key, comes_late}); }

    // The signal comes at the poll that makes polls() reach `poll`.
    void signal_after(long poll, int number) { signal_ = {poll, number}; }
    // The scripted signal, once it came (also while held); else 0.
    int signal_came() const {
        return signal_.number != 0 && polls_ >= signal_.poll ? signal_.number : 0;
    }
    bool ending_signals_held() const { return held_; }

    std::size_t waiting() const { return script_.size(); }
    long polls() const { return polls_; }

    std::optional<KeyPress> take_key() override {
        ++polls_;
        end_if_signalled();
        if (script_.empty() || script_.front().arrival == waits_for_block ||
            script_.front().arrival == comes_late || script_.front().arrival > polls_)
            return std::nullopt;
        return pop();
    }
    KeyPress wait_key() override {
        end_if_signalled();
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
    void hold_ending_signals(bool held) override { held_ = held; }

private:
    static constexpr long waits_for_block = -1;
    static constexpr long comes_late = -2;
    struct Scripted {
        KeyPress key;
        long arrival;
    };
    struct ScriptedSignal {
        long poll = 0;
        int number = 0;
    };
    void end_if_signalled() const {
        if (!held_ && signal_came() != 0) throw HostSignal(signal_came());
    }
    KeyPress pop() {
        KeyPress key = script_.front().key;
        script_.pop_front();
        return key;
    }
    std::deque<Scripted> script_;
    long polls_ = 0;
    ScriptedSignal signal_;
    bool held_ = false;
};

}  // namespace tarno::machine
