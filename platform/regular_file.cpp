#include "platform/regular_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string error_text(int err) { return std::strerror(err); }

} // namespace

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

RegularFileReader::~RegularFileReader() = default;

std::size_t RegularFileReader::read(char* buffer, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd_.get(), buffer + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileReadError(path_, error_text(errno));
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::string read_regular_file(const std::string& path, std::size_t max_bytes)
{
    RegularFileReader file(path);
    const std::string too_large = "larger than " + std::to_string(max_bytes) + " bytes";
    if (file.size() > max_bytes)
        throw FileTooLarge(path, too_large);

    std::string content;
    // Files of /proc and the like report 0 and still hold bytes: read on until the end.
    content.resize(static_cast<std::size_t>(file.size()) + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == content.size())
            content.resize(std::min(max_bytes + 1, content.size() * 2 + 4096));
        const std::size_t got = file.read(content.data() + used, content.size() - used);
        used += got;
        if (used > max_bytes)
            throw FileTooLarge(path, too_large);
        if (got == 0 || used < content.size())
            break;
    }
    content.resize(used);
    return content;
}
