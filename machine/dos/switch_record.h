#pragma once
// The record of a switch: which files it changes, where each one's staged
// copy waits, and the digest of what each will hold. It lies as
// ".tarno-switch" (no DOS name, so DOS programs never see it) in the root
// folder of the drive that holds the start-up files; for a drive that is an
// image, beside the image on the host (image_record_name), as the image has
// no room for a file DOS cannot see. Written as
// `intent`, durably, before the first file changes; rewritten as `done` once
// every file is in place, where it stays as what the switch put in force. A
// run that finds an `intent` finishes the switch (finish_switch) before it
// reads anything else.

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos/fat/fat_entry.h"
#include "machine/dos/fat/image_switch_steps.h"
#include "machine/dos/file_digest.h"
#include "machine/dos/host_folder.h"

namespace tarno::machine {

// For a target on an image, what a later run needs to finish or take back
// its change: the staged copy's chain, its date, and the entry before.
struct ImageChange {
    std::optional<std::uint32_t> chain;  // first cluster, 0 for none; nothing: not staged yet
    std::time_t written = 0;
    std::optional<FatEntry> old_entry;  // nothing: the file did not exist
};

struct SwitchEntry {
    std::filesystem::path folder;      // the host folder that holds the target; or its image
    std::string target;                // the target's name in it; in an image, its DOS path
    std::string waiting;               // the staged copy's name there; empty for a removal
    std::optional<FileDigest> result;  // what the target holds after; nothing: no file
    std::optional<ImageChange> image;  // for a target on an image
};

struct SwitchRecord {
    enum class State { intent, done };
    State state = State::intent;
    pid_t writer = 0;
    std::vector<SwitchEntry> entries;
};

// The record's name in a folder drive's root.
constexpr std::string_view folder_record_name = ".tarno-switch";
// The record's name beside an image, in the image's host folder: one per
// image, so that machines whose images share a folder keep apart.
std::string image_record_name(const std::filesystem::path& image);

// Replaces the record `name` in `home` in one rename: written to a temporary
// file, synced, renamed, and the folder synced. Throws DosFailure.
void write_switch_record(const HostFolder& home, const SwitchRecord& record,
                         std::string_view name = folder_record_name);
// Nothing when there is none. A record that is not whole (a host that lost
// what it had not synced) reads as an intent without entries.
std::optional<SwitchRecord> read_switch_record(const HostFolder& home,
                                               std::string_view name = folder_record_name);
// Throws DosFailure.
void remove_switch_record(const HostFolder& home, std::string_view name = folder_record_name);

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

// A target on an image, reached by the run that finishes a switch: the
// image's steps and the target's path in it; nothing for an image that is
// not open now.
struct ImageTarget {
    ImageSwitchSteps steps;
    std::vector<std::string> path;
};
using ImageTargets = std::function<std::optional<ImageTarget>(const SwitchEntry&)>;

// Finishes the switch whose intent lies in `home` as `name`, unless its
// writer may still run and its pid is a live process: rolls it forward when
// every file is in place or has its whole staged copy waiting (on an image,
// its chain whole with the bytes the digest names), else takes it back; then
// the record says `done` (or goes, when taken back). On an image, the chains
// that no entry holds after it are freed: a later run knows no others for
// Tarno's own.
SwitchOutcome finish_switch(const HostFolder& home, SwitchWriter writer, std::string_view name,
                            const ImageTargets& images);

}  // namespace tarno::machine
