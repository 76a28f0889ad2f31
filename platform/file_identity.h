#pragma once

#include <optional>
#include <string>

#include <sys/types.h>

// What a path leads to, links followed: two paths with the same identity name one file or
// device, however differently they are written.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// Nothing when nothing can be found at the path.
std::optional<FileIdentity> file_identity(const std::string& path);
