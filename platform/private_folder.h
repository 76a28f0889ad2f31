#pragma once

#include "platform/descriptor.h"

#include <string>

// A folder of this process's own (mode 0700) for files it needs on the way, removed with all it
// holds when this goes. A process killed before that cannot remove its folder, so each new one
// first removes the folders of its kind that no living process holds: every holder keeps a lock
// on its folder for as long as it lives, and the system drops the lock of a process that ends.
class PrivateFolder {
public:
    // Makes parent/prefix-XXXXXX. Raises std::system_error naming the parent.
    PrivateFolder(const std::string& parent, const std::string& prefix);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
    Descriptor lock_; // held as long as this lives: the folder's lock
};

// The folder for files of this process's own: $TMPDIR, or /tmp when that is not set.
std::string temporary_folder();

// Removes from parent the folders prefix-XXXXXX of this user that no living process holds, and
// those that a process killed while making one left (older than a few seconds). Returns how
// many it removed.
int remove_abandoned_folders(const std::string& parent, const std::string& prefix);
