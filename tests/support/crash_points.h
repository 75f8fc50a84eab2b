#pragma once
// The crash points of a change of several files: the change stopped after
// each of its host calls in turn, as a kill or a power cut would stop it
// there, and what the next run finds judged each time.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "machine/devices/headless_display.h"
#include "machine/devices/headless_keyboard.h"
#include "machine/machine.h"
#include "support/dying_host.h"

namespace tarno::testing {

// The files a change may change, by a name of the test's; nothing for a
// missing one.
using ChangedFiles = std::map<std::string, std::optional<std::string>>;

struct CrashPoints {
    // Puts every file back as it was before the change.
    std::function<void()> prepare;
    std::function<ChangedFiles()> files;
    // The change, on a machine whose files are reached through the host,
    // armed once the machine is open.
    std::function<void(DyingHost&)> change;
    // The profile of the next run, which opens the machine and so finishes or
    // takes back what it finds half-done.
    std::function<machine::Profile()> profile;
    // What the next run does once it has opened the machine, and what it
    // must tell; told whether the stopped change left the files neither as
    // before nor as after. Nothing more where it is empty.
    std::function<void(machine::Machine& next, bool left_mixed)> next_run;
    // What the next run must leave besides the files: no temporary file, a
    // clean image.
    std::function<void()> check_nothing_left;
};

// For a next run after a stopped switch: where the stop left the files
// mixed, the run tells that it finished the switch.
inline void expect_told_finished(machine::Machine& next, bool left_mixed) {
    if (left_mixed) {
        EXPECT_EQ(next.drives().half_done_switch(), machine::SwitchOutcome::finished);
    }
}

// The change runs once whole, then stopped after 0, 1, 2 ... host calls
// until it runs to its end: after every stop and the next run, the files
// are as before the change or as after it, never some of each. Some stops
// must have left them mixed before the next run, or the stops missed the
// change.
inline void check_every_crash_point(const CrashPoints& points) {
    points.prepare();
    const ChangedFiles before = points.files();
    DyingHost never(std::numeric_limits<int>::max());
    points.change(never);
    const ChangedFiles after = points.files();
    ASSERT_NE(before, after);
    int mixed = 0;
    for (int calls = 0;; ++calls) {
        SCOPED_TRACE("stopped after host call " + std::to_string(calls));
        points.prepare();
        DyingHost host(calls);
        points.change(host);
        const bool left_mixed = points.files() != before && points.files() != after;
        if (left_mixed) ++mixed;
        {
            machine::HeadlessDisplay display;
            machine::HeadlessKeyboard keyboard;
            machine::Machine next(points.profile(), display, keyboard);
            if (points.next_run) points.next_run(next, left_mixed);
        }
        const ChangedFiles found = points.files();
        EXPECT_TRUE(found == before || found == after);
        points.check_nothing_left();
        if (!host.died()) break;
    }
    EXPECT_GT(mixed, 0);
}

}  // namespace tarno::testing
