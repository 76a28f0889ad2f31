#pragma once

#include <cstddef>
#include <string>

// A file without a name, for bytes on their way through a process: nothing of it is left when
// the process ends, however it ends.
class ScratchFile {
public:
    // Made in folder. Raises std::system_error naming the folder.
    explicit ScratchFile(const std::string& folder);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Open for reading and writing, from its start.
    int fd() const { return fd_; }
    // What it holds, from its start, up to max_bytes. Raises std::system_error.
    std::string contents(std::size_t max_bytes) const;

private:
    int fd_ = -1;
};
