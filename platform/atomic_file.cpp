#include "platform/atomic_file.h"

#include "platform/descriptor_io.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(int err, const std::string& path)
{
    throw std::system_error(err, std::generic_category(), path);
}

std::string folder_of(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A temporary file beside the target: its descriptor and, once it has one, its name.
struct Temporary {
    int fd = -1;
    std::string name; // empty while the file has no name
};

// An unnamed file in the target's folder: killed before it is linked, the save leaves
// nothing behind. Returns fd -1 where the file system cannot make one.
Temporary unnamed_temporary(const std::string& path)
{
    return {::open(folder_of(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600), {}};
}

Temporary named_temporary(const std::string& path)
{
    std::string pattern = path + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    return {fd, fd < 0 ? std::string() : std::string(name.data())};
}

// A name beside the target that nothing holds yet, most likely: six random letters or digits.
std::string candidate_name(const std::string& path)
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 pick{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> letter(0, sizeof letters - 2);
    std::string name = path + ".";
    for (int i = 0; i < 6; ++i)
        name += letters[letter(pick)];
    return name;
}

// Gives the unnamed file a name beside the target, the last moment before the rename; a
// link never replaces what is already there.
bool link_temporary(Temporary& t, const std::string& path)
{
    const std::string proc_name = "/proc/self/fd/" + std::to_string(t.fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = candidate_name(path);
        if (::linkat(AT_FDCWD, proc_name.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            t.name = std::move(name);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

} // namespace

FileReplacement::FileReplacement(std::string path) : path_(std::move(path))
{
    Temporary t = unnamed_temporary(path_);
    unnamed_ = t.fd >= 0;
    if (!unnamed_)
        t = named_temporary(path_);
    if (t.fd < 0)
        fail(errno, path_);
    fd_ = t.fd;
    name_ = std::move(t.name);

    // Keep the mode of the file being replaced; a new file gets the usual rw-r--r--.
    struct stat old {};
    const mode_t mode = ::stat(path_.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    if (::fchmod(fd_, mode) != 0)
        abandon(errno);
}

FileReplacement::~FileReplacement()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!name_.empty())
        ::unlink(name_.c_str());
}

void FileReplacement::abandon(int err)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!name_.empty())
        ::unlink(name_.c_str());
    name_.clear();
    fail(err, path_);
}

void FileReplacement::write(std::string_view bytes)
{
    if (fd_ < 0)
        fail(EBADF, path_);
    if (!write_all(fd_, bytes.data(), bytes.size()))
        abandon(errno);
}

void FileReplacement::commit()
{
    if (fd_ < 0)
        fail(EBADF, path_);
    if (::fsync(fd_) != 0)
        abandon(errno);
    Temporary t{fd_, {}};
    if (unnamed_ && !link_temporary(t, path_))
        abandon(errno);
    if (unnamed_)
        name_ = std::move(t.name);
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0)
        abandon(errno);
    if (::rename(name_.c_str(), path_.c_str()) != 0)
        abandon(errno);
    name_.clear();
}

void replace_file_contents(const std::string& path, std::string_view bytes)
{
    FileReplacement file(path);
    file.write(bytes);
    file.commit();
}
