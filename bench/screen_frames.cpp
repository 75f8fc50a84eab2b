/*
 * Plays a fixed script of keys through a whole session on a headless machine and returns the first
 * four screens at which the program stopped to wait for a key. A keyboard wrapped around the
 * headless one takes the pictures, so the session itself runs unchanged.
 */
#include "screen_frames.h"

#include "app/run_session.h"
#include "bench_support.h"
#include "support/headless_run.h"

namespace tarno::bench {

namespace {

// Notes the display's image whenever the program blocks for a key.
class SnapshotKeyboard : public machine::Keyboard {
public:
    SnapshotKeyboard(machine::HeadlessKeyboard& keys, const machine::HeadlessDisplay& display)
        : keys_(keys), display_(display) {}
    std::optional<machine::KeyPress> take_key() override { return keys_.take_key(); }
    machine::KeyPress wait_key() override {
        // Taken before the key is fetched, so the image shows the finished answer to the previous
        // key, and it is kept even if the inner call throws.
        images.push_back(display_.shown());
        return keys_.wait_key();
    }
    std::optional<machine::KeyPress> wait_key_for(std::chrono::milliseconds length) override {
        return keys_.wait_key_for(length);
    }
    void pause(std::chrono::milliseconds length) override { keys_.pause(length); }
    void hold_ending_signals(bool held) override { keys_.hold_ending_signals(held); }

    std::vector<machine::ScreenImage> images;

private:
    // Only references are held, so the keyboard and the display must outlive this object.
    machine::HeadlessKeyboard& keys_;
    const machine::HeadlessDisplay& display_;
};

}  // namespace

MenuFrames menu_frames() {
    testing::TempFolder drive;
    make_machine_folder(drive.path());
    machine::HeadlessDisplay display;
    machine::HeadlessKeyboard keys;
    SnapshotKeyboard keyboard(keys, display);
    machine::Machine machine(machine::default_profile(drive.path()), display, keyboard);
    console::Console console(machine, texts::fixed_blocks());
    // All keys are queued before the session starts, as nothing can press them once run_session
    // has control. Three keys allow four images: one before each key and one at the wait after the
    // last.
    keys.press(machine::character_key('x'));
    keys.press(machine::ambiguous_arrow_key(machine::scan::down));
    keys.press(machine::function_key(5));
    try {
        app::run_session(console);
    } catch (const machine::ScriptEnd&) {
    }
    // Guards the indexing below, which would otherwise read past the end of the images.
    if (keyboard.images.size() < 4) throw std::runtime_error("the run stopped early");
    return {keyboard.images[0], keyboard.images[1], keyboard.images[2], keyboard.images[3]};
}

}  // namespace tarno::bench
