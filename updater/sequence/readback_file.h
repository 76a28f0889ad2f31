#pragma once

#include <string>

// The file one read-back goes into. It is always created new, by this process, for this
// transfer: never an existing file, never through a link, never a FIFO. Two updaters or two
// devices that read back the same project at the same millisecond get two files, and a
// folder the user may not write sends the file where the user may. It is removed when it goes.
class ReadbackFile {
public:
    // Creates the file at `wanted`, or, when something already stands there, at a name of the
    // same shape with a random part before its extension. When wanted's folder refuses a new
    // file (read-only, not ours), the same is tried in `fallback_folder`. Raises
    // std::system_error naming the folder when neither takes it.
    ReadbackFile(const std::string& wanted, const std::string& fallback_folder);
    ~ReadbackFile();
    ReadbackFile(const ReadbackFile&) = delete;
    ReadbackFile& operator=(const ReadbackFile&) = delete;

    const std::string& path() const { return path_; }
    // Open for reading and writing from its start; it stays open as long as this lives.
    int fd() const { return fd_; }

private:
    std::string path_;
    int fd_ = -1;
};

// The folder for files of this process's own when the user's folders refuse them: $TMPDIR, or
// /tmp when that is not set.
std::string temporary_folder();
