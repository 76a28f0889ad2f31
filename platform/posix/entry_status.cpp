/*
 * Sorts a path, without following a final link, into missing, link, folder, regular file with its
 * identity, other kind, or unknown with the error text.
 */
#include "platform/entry_status.h"

#include "platform/posix/file_kind.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

EntryStatus entry_status(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        // A missing entry gives the default EntryStatus, which carries no error text.
        if (errno == ENOENT)
            return {};
        return {EntryStatus::Kind::Unknown, std::strerror(errno)};
    }
    if (S_ISLNK(st.st_mode))
        return {EntryStatus::Kind::Link};
    if (S_ISDIR(st.st_mode))
        return {EntryStatus::Kind::Folder, file_kind_text(st.st_mode)};
    if (!S_ISREG(st.st_mode))
        return {EntryStatus::Kind::Other, file_kind_text(st.st_mode)};
    return {EntryStatus::Kind::Regular, {}, FileIdentity{st.st_dev, st.st_ino}};
}
