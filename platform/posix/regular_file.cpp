#include "platform/regular_file.h"

#include "platform/error_text.h"
#include "platform/posix/file_kind.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string file_kind_text(mode_t mode)
{
    if (S_ISREG(mode))
        return "a regular file";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "a special file";
}

FileCheck check_regular_file(const std::string& path)
{
    using Kind = FileCheck::Kind;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode))
            return {Kind::Regular, {}};
        return {Kind::Unusable, "not a regular file but " + file_kind_text(st.st_mode)};
    }
    const int err = errno;
    if (err != ENOENT)
        return {Kind::Unusable, error_text(err)};
    // ENOENT also comes from a link whose target is gone: the link itself is something the
    // user put there, not a missing file.
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0)
        return {Kind::Unusable, "a link that leads nowhere"};
    return {Kind::Missing, {}};
}

RegularFileReader::RegularFileReader(const std::string& path) : path_(path)
{
    const FileCheck check = check_regular_file(path);
    if (check.missing())
        throw FileReadError(path, "no such file");
    if (!check.regular())
        throw FileReadError(path, check.why);

    // Non-blocking, so that a FIFO swapped in since the check cannot hold the open; it makes
    // no difference to reading a regular file.
    fd_.reset(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd_.valid())
        throw FileReadError(path, error_text(errno));
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0)
        throw FileReadError(path, error_text(errno));
    if (!S_ISREG(st.st_mode))
        throw FileReadError(path, "not a regular file but " + file_kind_text(st.st_mode));
    size_ = static_cast<std::uint64_t>(st.st_size);
}
