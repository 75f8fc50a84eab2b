/*
 * Keeps a switch of several files on record, so that one cut off midway can be completed or undone
 * by a later run. write_switch_record stores the record as text closed by a CRC, and
 * read_switch_record accepts it only when that CRC fits. finish_switch compares what each target
 * and each waiting copy holds with the recorded result, then takes one direction for all entries:
 * forward if each is in place or ready, otherwise back. It marks the record done, or removes it,
 * only after the entries are changed, so a run killed before that leaves the record for the next.
 */
#include "machine/dos/switch_record.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <span>
#include <sstream>
#include <stdexcept>

#include "machine/dos/dos_error.h"
#include "machine/dos/fat/staged_image_copy.h"
#include "machine/host/file_descriptor.h"

namespace tarno::machine {

namespace {

// A name the temporary-file cleaner takes for a killed copy's.
constexpr std::string_view record_temporary_prefix = ".tarno-copy-";

// Takes the error as an argument, so that a caller can save errno, clean up, and still report the
// first failure.
[[noreturn]] void fail(int error_number) {
    throw DosFailure(dos_error_from_errno(error_number));
}

// Tabs, line ends and '%' in a path are written as %XX.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // '%' itself is escaped, so that one in a path is not read back as the start of a code:
        // "50%" becomes "50%25".
        if (c == '%' || c == '\t' || c == '\n') {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned char>(c));
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

std::string unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A code needs two characters after the '%'; one nearer the end of the text is copied as
        // it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<std::string> split(const std::string& line, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, separator)) parts.push_back(part);
    // getline yields no part after a closing separator, so the empty one is added here. An entry
    // with an empty waiting name ends in a tab and would otherwise have three fields instead of
    // four.
    if (!line.empty() && line.back() == separator) parts.emplace_back();
    return parts;
}

// An image change's fields: the chain ("-" while not staged), the date, and
// the old entry's 32 bytes in hex ("none").
std::string image_text(const ImageChange& change) {
    std::string text = "\t" + (change.chain ? std::to_string(*change.chain) : std::string("-")) +
                       "\t" + std::to_string(change.written) + "\t";
    if (!change.old_entry) return text + "none";
    for (const std::uint8_t byte : change.old_entry->bytes) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

// Reads the fields image_text wrote, numbers 4 to 6, so the caller must have checked that there
// are seven. Text that is no number makes the conversions throw a std::logic_error, which parsed
// catches.
std::optional<ImageChange> image_from(const std::vector<std::string>& fields) {
    ImageChange change;
    if (fields[4] != "-") change.chain = static_cast<std::uint32_t>(std::stoul(fields[4]));
    change.written = static_cast<std::time_t>(std::stoll(fields[5]));
    if (fields[6] == "none") return change;
    FatEntry entry;
    // Two hex digits for each byte; another length would make the loop read past the text or
    // ignore part of it.
    if (fields[6].size() != 2 * entry.bytes.size()) return std::nullopt;
    for (std::size_t n = 0; n < entry.bytes.size(); ++n)
        entry.bytes[n] =
            static_cast<std::uint8_t>(std::stoi(fields[6].substr(2 * n, 2), nullptr, 16));
    change.old_entry = entry;
    return change;
}

// The text is a heading, the state, the writer's process number, a line for each entry, and last
// the CRC of everything before the "end" line. Four fields make a folder's entry; an image's has
// three more.
std::string record_text(const SwitchRecord& record) {
    std::string text = "tarno-switch\n";
    text += record.state == SwitchRecord::State::intent ? "intent\n" : "done\n";
    text += std::to_string(record.writer) + "\n";
    for (const SwitchEntry& entry : record.entries) {
        text += (entry.result ? digest_text(*entry.result) : std::string("none")) + "\t" +
                escaped(entry.folder.string()) + "\t" + escaped(entry.target) + "\t" +
                escaped(entry.waiting) + (entry.image ? image_text(*entry.image) : "") + "\n";
    }
    char end[32];
    std::snprintf(
        end, sizeof end, "end %08x\n",
        crc32(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
    return text + end;
}

std::optional<SwitchRecord> parsed(const std::string& text) {
    // Searched from the back, since a path in an entry may contain "end " as well.
    const std::size_t end = text.rfind("end ");
    if (end == std::string::npos || !text.starts_with("tarno-switch\n")) return std::nullopt;
    unsigned crc = 0;
    if (std::sscanf(text.c_str() + end, "end %8x", &crc) != 1 ||
        crc != crc32(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), end)))
        return std::nullopt;
    const std::vector<std::string> lines = split(text.substr(0, end), '\n');
    // The heading, the state and the writer must be there; entries may be missing.
    if (lines.size() < 3) return std::nullopt;
    SwitchRecord record;
    if (lines[1] == "done")
        record.state = SwitchRecord::State::done;
    else if (lines[1] != "intent")
        return std::nullopt;
    // Text that is no number gives 0, which still_runs takes for a writer that has ended.
    record.writer = static_cast<pid_t>(std::atol(lines[2].c_str()));
    for (std::size_t n = 3; n < lines.size(); ++n) {
        // The text before "end" closes with a line end, for which split adds an empty last part.
        if (lines[n].empty()) continue;
        const std::vector<std::string> fields = split(lines[n], '\t');
        if (fields.size() != 4 && fields.size() != 7) return std::nullopt;
        SwitchEntry entry{unescaped(fields[1]), unescaped(fields[2]), unescaped(fields[3]),
                          std::nullopt, std::nullopt};
        if (fields[0] != "none") {
            entry.result = digest_from_text(fields[0]);
            if (!entry.result) return std::nullopt;
        }
        if (fields.size() == 7) {
            try {
                entry.image = image_from(fields);
            } catch (const std::logic_error&) {  // digits that are none
            }
            if (!entry.image) return std::nullopt;
        }
        record.entries.push_back(std::move(entry));
    }
    return record;
}

// Signal 0 is not delivered; it only tests whether the process exists, and EPERM says that it does
// but belongs to another user. Numbers of 0 and below would address process groups, so they are
// ruled out first. The caller's own number does not count as another writer at work.
bool still_runs(pid_t writer) {
    return writer > 0 && writer != ::getpid() && (::kill(writer, 0) == 0 || errno == EPERM);
}

// What an entry of a folder holds; nothing for a missing entry.
std::optional<FileDigest> held(const HostFolder& folder, const std::string& name) {
    const FileDescriptor file(folder.host().open_at(folder.descriptor(), name.c_str(),
                                                    O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!file.is_open()) return std::nullopt;
    return digest_of_descriptor(file.get());
}

// An empty name means that nothing waits, and is not looked up.
bool exists(const HostFolder& folder, const std::string& name) {
    return !name.empty() && folder.kind(name) != EntryKind::missing;
}

}  // namespace

// The image's file name is part of the record's: disks/c.img gives ".c.img.tarno-switch", so
// images side by side have a record each.
std::string image_record_name(const std::filesystem::path& image) {
    return "." + image.filename().string() + ".tarno-switch";
}

// The order makes the record whole at any moment: the text is written and synced under a temporary
// name, renamed over the old record, and then the folder is synced. Without the first sync the
// name could lead to incomplete text after a crash; without the last the rename itself could be
// lost.
void write_switch_record(const HostFolder& home, const SwitchRecord& record,
                         std::string_view name) {
    const std::string record_name(name);
    const std::string text = record_text(record);
    HostCalls& host = home.host();
    std::string temporary;
    FileDescriptor file;
    // O_EXCL refuses a name that is taken, and the next number is tried; any other error ends the
    // attempt.
    for (unsigned n = 0; !file.is_open(); ++n) {
        temporary = std::string(record_temporary_prefix) + std::to_string(::getpid()) + "-record-" +
                    std::to_string(n);
        file = FileDescriptor(host.open_at(home.descriptor(), temporary.c_str(),
                                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                           0644));
        if (!file.is_open() && errno != EEXIST) fail(errno);
    }
    int error = host.write_all(file.get(), text.data(), text.size());
    if (error == 0 && host.sync(file.get()) != 0) error = errno;
    if (error == 0 && host.rename_at(home.descriptor(), temporary.c_str(), home.descriptor(),
                                     record_name.c_str()) != 0)
        error = errno;
    if (error != 0) {
        // errno was saved in `error` before this call, which may change it.
        host.unlink_at(home.descriptor(), temporary.c_str());
        fail(error);
    }
    if (host.sync(home.descriptor()) != 0) fail(errno);
}

std::optional<SwitchRecord> read_switch_record(const HostFolder& home, std::string_view name) {
    const std::string record_name(name);
    const FileDescriptor file(home.host().open_at(home.descriptor(), record_name.c_str(),
                                                  O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!file.is_open()) return std::nullopt;
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // A read error ends the loop like the end of the file; whether the text is complete is
        // then for the CRC to tell.
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    if (std::optional<SwitchRecord> record = parsed(text)) return record;
    // A record that is there but cannot be parsed comes back without entries, and not as nothing,
    // which stands for no record.
    return SwitchRecord{};
}

void remove_switch_record(const HostFolder& home, std::string_view name) {
    HostCalls& host = home.host();
    const std::string record_name(name);
    // A record already gone is no failure, so the removal can be repeated.
    if (host.unlink_at(home.descriptor(), record_name.c_str()) != 0 && errno != ENOENT) fail(errno);
    if (host.sync(home.descriptor()) != 0) fail(errno);
}

SwitchOutcome finish_switch(const HostFolder& home, SwitchWriter writer, std::string_view name,
                            const ImageTargets& images) {
    std::optional<SwitchRecord> record = read_switch_record(home, name);
    // With may_run, a record whose writer still runs is left to that writer. A record marked done
    // needs no more work.
    if (!record || record->state == SwitchRecord::State::done ||
        (writer == SwitchWriter::may_run && still_runs(record->writer)))
        return SwitchOutcome::none;
    // What the first pass learns of an entry. in_place says that the target already is as the
    // switch wanted it, ready that the waiting copy can still bring it there. An image entry may
    // set `image`, another one `folder`; when neither can be reached, both flags stay false.
    struct Place {
        std::optional<HostFolder> folder;
        std::optional<ImageTarget> image;
        std::optional<FatEntry> now;  // the image entry as it is
        bool in_place = false;
        bool ready = false;
    };
    // places[n] belongs to record->entries[n]; the loops below rely on the same order.
    std::vector<Place> places;
    // A record without entries, as a damaged one is read, is never carried forward.
    bool forward = !record->entries.empty();
    try {
        for (const SwitchEntry& entry : record->entries) {
            Place place;
            if (entry.image) {
                place.image = images(entry);
                if (place.image) {
                    const std::optional<std::uint32_t> chain = entry.image->chain;
                    place.now = place.image->steps.entry(place.image->path);
                    const bool fat32 = place.image->steps.is_fat32();
                    // A replaced file is in place when its entry starts at the recorded chain and
                    // has the result's size; a removed one, when there is no entry.
                    place.in_place = entry.result ? place.now && chain &&
                                                        place.now->first_cluster(fat32) == *chain &&
                                                        place.now->size() == entry.result->size
                                                  : !place.now;
                    // Without a staged chain the entry is not ready. With one, its content must
                    // match the digest, unless the entry is a removal and has no result.
                    place.ready = chain && (!entry.result ||
                                            place.image->steps.chain_holds(*chain, *entry.result));
                }
            } else {
                place.folder = HostFolder::open_path(entry.folder, home.host());
                if (place.folder) {
                    // Both sides are optional, so a removal is covered too: no result equals no
                    // file.
                    place.in_place = held(*place.folder, entry.target) == entry.result;
                    // Needs a result, so a folder's removal that is not yet in place is not ready
                    // and turns the switch back.
                    place.ready = entry.result && exists(*place.folder, entry.waiting) &&
                                  held(*place.folder, entry.waiting) == entry.result;
                }
            }
            // A single entry that is neither in place nor ready decides for all: if the first file
            // is in place but the second's waiting copy is torn, the first is taken back as well.
            forward = forward && (place.in_place || place.ready);
            places.push_back(std::move(place));
        }
    } catch (const DosFailure&) {
        // Only looked at so far: no entry has been changed, and the record stays.
        return SwitchOutcome::left_as_is;
    }
    HostCalls& host = home.host();
    try {
        // On each image first: the chains no entry holds now and none will
        // hold after, which its repairs free before its first change.
        std::map<char, std::pair<ImageSwitchSteps*, std::vector<std::uint32_t>>> left_over;
        for (std::size_t n = 0; n < places.size(); ++n) {
            const SwitchEntry& entry = record->entries[n];
            Place& place = places[n];
            if (!place.image) continue;
            // Grouped by the target's first character, so that the chains of several entries on
            // one drive are freed in one call.
            auto& [steps, chains] = left_over[entry.target.empty() ? ' ' : entry.target[0]];
            steps = &place.image->steps;
            const std::optional<std::uint32_t> chain = entry.image->chain;
            const std::optional<FatEntry>& old = entry.image->old_entry;
            // Take an old chain 5 and a staged chain 9. Forward with the new entry in place, 5 is
            // left over; back with the entry not in place, 9 is. In the other two cases the entry
            // still has to change, and the loop below frees the chain after that.
            if (forward && place.in_place && old)
                chains.push_back(old->first_cluster(steps->is_fat32()));
            if (!forward && !place.in_place && chain) chains.push_back(*chain);
        }
        for (auto& [drive, pending] : left_over)
            pending.first->free_left_over_chains(pending.second);
        for (std::size_t n = 0; n < places.size(); ++n) {
            const SwitchEntry& entry = record->entries[n];
            Place& place = places[n];
            if (place.image) {
                ImageSwitchSteps& steps = place.image->steps;
                const bool fat32 = steps.is_fat32();
                const std::uint32_t chain = entry.image->chain.value_or(0);
                const std::optional<FatEntry>& old = entry.image->old_entry;
                if (forward && !place.in_place) {
                    // Stays empty for a removal, and set_entry then leaves no entry.
                    std::optional<FatEntry> placed;
                    if (entry.result)
                        placed = StagedImageCopy::placed_entry(
                            place.now,
                            short_name_of(place.image->path.back()).value_or(ShortName{}), chain,
                            static_cast<std::uint32_t>(entry.result->size), entry.image->written);
                    // The entry changes before its old chain is freed. The other way round, a run
                    // killed in between would leave the entry pointing at freed clusters.
                    steps.set_entry(place.image->path, placed);
                    // The entry held the old chain alone.
                    if (place.now && place.now->first_cluster(fat32) != chain)
                        steps.free_chain(place.now->first_cluster(fat32));
                } else if (!forward && place.in_place) {
                    // Again the entry first, then the chain. The staged chain is kept when the old
                    // entry starts at it too, since it then holds the restored file.
                    steps.set_entry(place.image->path, old);
                    if (!old || old->first_cluster(fat32) != chain) steps.free_chain(chain);
                }
                continue;
            }
            // The folder could not be opened, which has already turned the switch back; there is
            // nothing here to undo.
            if (!place.folder) continue;
            const int folder = place.folder->descriptor();
            if (forward && !place.in_place) {
                const int done = entry.result ? host.rename_at(folder, entry.waiting.c_str(),
                                                               folder, entry.target.c_str())
                                              : host.unlink_at(folder, entry.target.c_str());
                if (done != 0 && errno != ENOENT) fail(errno);
            } else if (!forward && place.in_place && exists(*place.folder, entry.waiting)) {
                // Put in place by an exchange, it left the old content waiting.
                if (host.rename_at(folder, entry.waiting.c_str(), folder, entry.target.c_str()) !=
                    0)
                    fail(errno);
            } else if (exists(*place.folder, entry.waiting)) {
                // The waiting file is of no more use: going forward it is left beside a target
                // already in place, going back it is a copy whose target does not hold the result.
                host.unlink_at(folder, entry.waiting.c_str());
            }
            // The folder's changes must be on disk before the record changes below, or a crash
            // could leave a record marked done beside files that are not.
            if (host.sync(folder) != 0) fail(errno);
        }
        if (forward) {
            // Marked done instead of removed, so that the entries and their digests stay readable;
            // the next finish_switch returns at once.
            record->state = SwitchRecord::State::done;
            write_switch_record(home, *record, name);
            return SwitchOutcome::finished;
        }
        remove_switch_record(home, name);
        return SwitchOutcome::taken_back;
    } catch (const DosFailure&) {
        // Entries changed so far stay changed. While the record still says intent, a later call
        // judges each anew by what it then holds.
        return SwitchOutcome::left_as_is;
    }
}

}  // namespace tarno::machine
