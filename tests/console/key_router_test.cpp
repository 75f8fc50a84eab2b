// The key path on its own, over a scripted keyboard: sequences of presses, and
// what each wait sees of them, in order.

#include "console/key_router.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/key_text.h"
#include "key_script.h"
#include "machine/devices/headless_display.h"
#include "machine/devices/run_end.h"

namespace tarno {
namespace {

using namespace testing::keys;
using machine::KeyPress;

// What the waits saw, in order: typed keys that come one after another make
// one entry; handlers and bells one entry each.
class Log {
public:
    void note(std::string entry) {
        entries.push_back(std::move(entry));
        last_typed_ = false;
        ++changes;
    }
    void typed(const std::string& text) {
        std::string shown;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\x1B') {
                shown += "<Esc>";
            } else if (text[i] == '\r') {
                shown += "<Enter>";
            } else if (text[i] == '\0' && i + 1 < text.size()) {
                char scan[8];
                std::snprintf(scan, sizeof scan, "<%02X>", static_cast<unsigned char>(text[++i]));
                shown += scan;
            } else {
                shown += text[i];
            }
        }
        if (shown.empty()) return;
        if (last_typed_) {
            entries.back() += shown;
        } else {
            entries.push_back(shown);
        }
        last_typed_ = true;
        ++changes;
    }

    std::vector<std::string> entries;
    int changes = 0;

private:
    bool last_typed_ = false;
};

class LoggingDisplay : public machine::Display {
public:
    explicit LoggingDisplay(Log& log) : log_(log) {}
    void show(const machine::ScreenImage&) override {}
    void bell() override { log_.note("bell"); }

private:
    Log& log_;
};

std::string key_name(int key) {
    static const char* const arrows[] = {"Up", "Left", "Right", "Down"};
    return key <= console::key::f10 ? "F" + std::to_string(key) : arrows[key - console::key::up];
}

// Who waits: the idle main menu, the program at a key pause (wait_for_key),
// or the line editor.
enum class Reader { idle_menu, pause, line_entry };

// When presses reach the device: all at once before the first look (a paste,
// a burst), one at each blocking wait, after the Esc look-ahead has given up,
// or while the first run of a handler that passes a checkpoint runs.
enum class Arrival { at_once, at_block, late, in_handler };

struct Presses {
    Arrival arrival;
    std::vector<KeyPress> keys;
};

// An armed key's handler logs "[Down]"; one that passes a checkpoint logs
// "[Down" and "Down]" around it.
struct Armed {
    int key;
    bool passes_checkpoint = false;
};

struct Row {
    const char* name;
    std::vector<Armed> armed;
    Reader reader;
    std::vector<Presses> presses;
    // What the waits saw until the script ran out, then "|", then what the
    // checkpoints after them see: handlers still pending, keys left typed.
    std::vector<std::string> seen;
};

std::vector<std::string> seen_by(const Row& row) {
    Log log;
    LoggingDisplay display(log);
    machine::HeadlessKeyboard keyboard;
    console::Screen screen(display);
    console::KeyRouter router(keyboard, display, screen);

    std::vector<KeyPress> in_handler;
    for (const Presses& presses : row.presses) {
        for (const KeyPress key : presses.keys) {
            switch (presses.arrival) {
                case Arrival::at_once:
                    keyboard.type_ahead(key);
                    break;
                case Arrival::at_block:
                    keyboard.press(key);
                    break;
                case Arrival::late:
                    keyboard.press_late(key);
                    break;
                case Arrival::in_handler:
                    in_handler.push_back(key);
                    break;
            }
        }
    }
    for (const Armed& armed : row.armed) {
        const std::string name = key_name(armed.key);
        router.events().set_handler(armed.key, [&, name, armed] {
            if (!armed.passes_checkpoint) {
                log.note("[" + name + "]");
                return;
            }
            log.note("[" + name);
            for (const KeyPress key : std::exchange(in_handler, {})) keyboard.type_ahead(key);
            router.checkpoint();
            log.note(name + "]");
        });
        router.events().enable(armed.key);
    }

    try {
        switch (row.reader) {
            case Reader::idle_menu:
                router.idle();
            case Reader::pause:
                for (;;) log.typed(router.wait_for_key());
            case Reader::line_entry:
                for (;;) log.typed(console::key_text(router.wait_typed_key()));
        }
    } catch (const machine::ScriptEnd&) {
    }
    log.note("|");
    for (;;) {
        const int changes = log.changes;
        const bool typed = router.type_ahead_size() > 0;
        log.typed(router.poll_key());
        if (!typed && log.changes == changes) break;
    }
    return log.entries;
}

// A long run of typed keys as its start, its length and a hash of the whole,
// so that a failure prints readably.
std::vector<std::string> shortened(std::vector<std::string> entries) {
    constexpr std::size_t longest_shown = 64;
    for (std::string& entry : entries) {
        if (entry.size() <= longest_shown) continue;
        entry = entry.substr(0, 26) + "... (" + std::to_string(entry.size()) + " keys, hash " +
                std::to_string(std::hash<std::string>{}(entry)) + ")";
    }
    return entries;
}

std::vector<KeyPress> letters(int count) {
    std::vector<KeyPress> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back(machine::character_key(static_cast<std::uint8_t>('a' + i % 26)));
    return keys;
}

std::string letters_text(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += static_cast<char>('a' + i % 26);
    return text;
}

TEST(KeyRouter, WhatEachWaitSeesOfAPressSequence) {
    using console::KeyRouter;
    using machine::character_key;
    using machine::function_key;
    constexpr int f3 = console::key::f3, f5 = console::key::f5, up = console::key::up,
                  down = console::key::down;
    const KeyPress keypad_2{'2', scan::down, true};
    const KeyPress keypad_8{'8', scan::up, true};
    const KeyPress alt_5 = extended_key(scan::alt_1 + 4);
    std::vector<KeyPress> typed_then_f5 = letters(17);
    typed_then_f5.push_back(function_key(5));

    const Row rows[] = {
        {"a burst of Downs at the idle menu each moves once",
         {{down}},
         Reader::idle_menu,
         {{Arrival::at_once, {keypad_down, keypad_down, keypad_down}},
          {Arrival::at_block, {keypad_down, keypad_down}}},
         {"[Down]", "[Down]", "[Down]", "[Down]", "[Down]", "|"}},
        {"typed keys past the buffer wait in order",
         {},
         Reader::pause,
         {{Arrival::at_once, letters(20)}},
         {"abcdefghijklmnopqrst", "|"}},
        {"an event key behind a full buffer raises its event at once",
         {{f5}},
         Reader::pause,
         {{Arrival::at_once, typed_then_f5}},
         {"[F5]", "abcdefghijklmnopq", "|"}},
        {"keypad digits type in a line entry",
         {{up}, {down}},
         Reader::line_entry,
         {{Arrival::at_block, {character_key('a'), keypad_2, keypad_8, enter}}},
         {"a28<Enter>", "|"}},
        {"keypad digits raise the arrow events at a pause",
         {{up}, {down}},
         Reader::pause,
         {{Arrival::at_block, {keypad_2, keypad_8, character_key('x')}}},
         {"[Down]", "[Up]", "x", "|"}},
        {"Esc then a digit at the idle menu is a function key",
         {{f3}},
         Reader::idle_menu,
         {{Arrival::at_block, {esc, character_key('3')}}},
         {"[F3]", "|"}},
        {"Esc at a pause is its own key at once",
         {{f3}},
         Reader::pause,
         {{Arrival::at_block, {esc, character_key('3')}}},
         {"<Esc>3", "|"}},
        {"a digit after the look-ahead gave up stays typed behind the Esc",
         {{f3}},
         Reader::idle_menu,
         {{Arrival::at_block, {esc}}, {Arrival::late, {character_key('3')}}},
         {"|", "<Esc>3"}},
        {"a second Esc at the idle menu looks ahead in its turn",
         {{f3}},
         Reader::idle_menu,
         {{Arrival::at_block, {esc, esc, character_key('3')}}},
         {"[F3]", "|", "<Esc>"}},
        {"Alt+digit in a line entry raises its event after the entry",
         {{f5}},
         Reader::line_entry,
         {{Arrival::at_block, {character_key('a'), alt_5, character_key('b')}}},
         {"ab", "|", "[F5]"}},
        {"repeats of a running handler's key wait and each get a run",
         {{down, true}},
         Reader::pause,
         {{Arrival::at_block, {keypad_down}}, {Arrival::in_handler, {keypad_down, keypad_down}}},
         {"[Down", "Down]", "[Down", "Down]", "[Down", "Down]", "|"}},
        {"a function key nests in a running arrow handler",
         {{down, true}, {f5}},
         Reader::pause,
         {{Arrival::at_block, {keypad_down}}, {Arrival::in_handler, {function_key(5)}}},
         {"[Down", "[F5]", "Down]", "|"}},
        {"past 64 KiB of waiting keys a press is dropped, with one bell",
         {},
         Reader::pause,
         {{Arrival::at_once, letters(70'000)}},
         {"bell", letters_text(KeyRouter::type_ahead_capacity + KeyRouter::waiting_limit), "|"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(shortened(seen_by(row)), shortened(row.seen));
    }
}

// A handler nested in a function leaves the function's colours and cursor as
// it found them; at the idle menu there is no function to go back to, and the
// menu goes on from where the handler left the pen.
TEST(KeyRouter, OnlyANestedHandlerPutsThePenBack) {
    const struct {
        Reader reader;
        int row, column, foreground;
    } cases[] = {{Reader::pause, 5, 7, 14}, {Reader::idle_menu, 12, 1, 1}};
    for (const auto& c : cases) {
        machine::HeadlessDisplay display;
        machine::HeadlessKeyboard keyboard;
        console::Screen screen(display);
        console::KeyRouter router(keyboard, display, screen);
        router.events().set_handler(console::key::down, [&] {
            screen.set_colours(1, 1);
            screen.place_cursor(12, 1);
        });
        router.events().enable(console::key::down);
        screen.set_colours(14, 1);
        screen.place_cursor(5, 7);
        keyboard.press(keypad_down);
        EXPECT_THROW(c.reader == Reader::pause ? (void)router.wait_for_key() : router.idle(),
                     machine::ScriptEnd);
        EXPECT_EQ(screen.row(), c.row);
        EXPECT_EQ(screen.column(), c.column);
        EXPECT_EQ(screen.foreground(), c.foreground);
    }
}

}  // namespace
}  // namespace tarno
