#pragma once

#include "platform/file_identity.h"

#include <string>

// What stands at a path itself: a link is reported as a link, not followed.
struct EntryStatus {
    enum class Kind {
        Missing, // nothing stands there
        Regular, // a regular file
        Link, // a symbolic link (on Windows: any reparse point, a junction among them)
        Folder, // a folder itself, not a link to one; `what` is "a folder"
        Other, // a FIFO, a device...: `what` says which
        Unknown // it could not be looked at: `what` says why
    };
    Kind kind = Kind::Missing;
    std::string what = {}; // for Folder "a folder"; for Other "a FIFO", "a device"...; for Unknown: the reason
    FileIdentity identity = {}; // for Regular
};

EntryStatus entry_status(const std::string& path);
