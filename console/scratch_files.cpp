/*
 * Runs a body and discards the named files only when an exception other than ScriptEnd leaves it,
 * whose clause must precede the catch-all.
 */
#include "console/scratch_files.h"

#include "machine/devices/run_end.h"

namespace tarno::console {

void with_scratch_files(Console& console, std::initializer_list<std::string_view> names,
                        const std::function<void()>& body) {
    try {
        body();
    } catch (const machine::ScriptEnd&) {
        throw;
    } catch (...) {
        for (std::string_view name : names) console.discard_scratch_file(name);
        throw;
    }
}

}  // namespace tarno::console
