#pragma once
// The keyboard of a run without a screen: no key ever comes. An ending signal
// (ScriptSignals) ends the run at the next look (HostSignal), or, while held,
// at the first look after the hold is let go.

#include "machine/devices/keyboard.h"
#include "machine/devices/run_end.h"
#include "machine/host/script_signals.h"

namespace tarno::machine {

class UnattendedKeyboard : public Keyboard {
public:
    explicit UnattendedKeyboard(ScriptSignals& signals) : signals_(signals) {}

    std::optional<KeyPress> take_key() override {
        end_if_signalled();
        return std::nullopt;
    }
    // Nothing comes but a signal, which ends the wait even while held: the
    // key it waits for never comes.
    KeyPress wait_key() override {
        signals_.wait_for_ending_signal();
        throw HostSignal(signals_.ending_signal());
    }
    std::optional<KeyPress> wait_key_for(std::chrono::milliseconds) override {
        end_if_signalled();
        return std::nullopt;
    }
    void pause(std::chrono::milliseconds) override { end_if_signalled(); }
    void hold_ending_signals(bool held) override { held_ = held; }

private:
    void end_if_signalled() const {
        if (!held_ && signals_.ending_signal() != 0) throw HostSignal(signals_.ending_signal());
    }
    ScriptSignals& signals_;
    bool held_ = false;
};

}  // namespace tarno::machine
