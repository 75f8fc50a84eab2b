#pragma once
// The record of a switch over host folders: which files it changes, where
// each one's staged copy waits, and the digest of what each will hold. It
// lies as ".tarno-switch" (no DOS name, so DOS programs never see it) in the
// root folder of the drive that holds the start-up files. Written as
// `intent`, durably, before the first file changes; rewritten as `done` once
// every file is in place, where it stays as what the switch put in force. A
// run that finds an `intent` finishes the switch (finish_switch) before it
// reads anything else.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "machine/dos/file_digest.h"
#include "machine/dos/host_folder.h"

namespace tarno::machine {

struct SwitchEntry {
    std::filesystem::path folder;      // the host folder that holds the target
    std::string target;                // the target's name in it
    std::string waiting;               // the staged copy's name there; empty for a removal
    std::optional<FileDigest> result;  // what the target holds after; nothing: no file
};

struct SwitchRecord {
    enum class State { intent, done };
    State state = State::intent;
    pid_t writer = 0;
    std::vector<SwitchEntry> entries;
};

// Replaces the record in `home` in one rename: written to a temporary file,
// synced, renamed, and the folder synced. Throws DosFailure.
void write_switch_record(const HostFolder& home, const SwitchRecord& record);
// Nothing when there is none. A record that is not whole (a host that lost
// what it had not synced) reads as an intent without entries.
std::optional<SwitchRecord> read_switch_record(const HostFolder& home);
// Throws DosFailure.
void remove_switch_record(const HostFolder& home);

enum class SwitchOutcome {
    none,        // no half-done switch
    finished,    // every staged copy was whole: the switch is made
    taken_back,  // a staged copy was missing or torn: every file is as before
    left_as_is,  // neither could be done (the host refused): tried again next time
};

// Whether the run that wrote an intent may still be making the switch: a run
// that holds the machine's lock knows it is not (`gone`); another one goes by
// the writer's pid, which after a power cut may name an unrelated process.
enum class SwitchWriter { may_run, gone };

// Finishes the switch whose intent lies in `home`, unless its writer may
// still run and its pid is a live process: rolls it forward when every file
// is in place or has its whole staged copy waiting, else takes it back; then
// the record says `done` (or goes, when taken back).
SwitchOutcome finish_switch(const HostFolder& home, SwitchWriter writer);

}  // namespace tarno::machine
