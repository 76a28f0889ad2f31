#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What a path leads to, links followed: two paths with the same identity name one file or
// device, however differently they are written.
struct FileIdentity {
    std::uint64_t device = 0; // the file system (on Windows: the volume's serial number)
    std::uint64_t inode = 0; // the file within it (on Windows: the file index)
    bool operator==(const FileIdentity&) const = default;
};

// Nothing when nothing can be found at the path.
std::optional<FileIdentity> file_identity(const std::string& path);
