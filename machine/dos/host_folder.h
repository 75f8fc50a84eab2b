#pragma once
// A host folder held open by descriptor, and the steps of a confined walk from
// it: every name is looked up and opened relative to the folder before it, and
// never through a symbolic link, so that what a walk reaches lies inside the
// folder it started from, whatever is renamed or replaced by links meanwhile.

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "machine/host/file_descriptor.h"
#include "machine/host/host_calls.h"

namespace tarno::machine {

enum class EntryKind { missing, file, directory, link, other };

class HostFolder {
public:
    // Opens the folder a host path names, as it is now (links followed: this
    // is where a drive is mapped at start-up). Nothing when it is no folder.
    // What is opened from it, and from its sub-folders, is opened through `host`.
    static std::optional<HostFolder> open_path(const std::filesystem::path& path, HostCalls& host);

    // The sub-folder `name` of this folder, never through a link. Throws
    // DosFailure: access_denied for a link, path_not_found for anything else
    // that is no folder.
    HostFolder folder(const std::string& name) const;
    HostFolder duplicate() const;

    // The names of the entries, "." and ".." left out. Throws DosFailure.
    std::vector<std::string> names() const;
    // The entries DOS sees, in byte order: the names that are DOS names, one
    // per DOS name. Of host names that differ only in case, the first in byte
    // order is the entry; the others are left out, like names that are no DOS
    // names. Throws DosFailure.
    std::vector<std::string> dos_names() const;
    // The entry DOS sees under `dos_name`, by the same rule, whichever case
    // `dos_name` is spelled in.
    std::optional<std::string> find(const std::string& dos_name) const;
    // What the entry `name` is, the link itself for a link.
    EntryKind kind(const std::string& name) const;
    // The entry's status, not following a link; nothing when it is missing.
    std::optional<struct stat> status(const std::string& name) const;

    int descriptor() const { return descriptor_.get(); }
    HostCalls& host() const { return *host_; }

private:
    HostFolder(FileDescriptor descriptor, HostCalls& host)
        : descriptor_(std::move(descriptor)), host_(&host) {}
    FileDescriptor descriptor_;  // O_RDONLY | O_DIRECTORY
    HostCalls* host_;
};

}  // namespace tarno::machine
