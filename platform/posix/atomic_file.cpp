#include "platform/atomic_file.h"

#include "platform/random_name.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

// The temporary's name: the target's with a random part after it, the target's own name cut so
// that the whole stays within the file system's limit of 255 bytes a name.
std::string temporary_stem(const std::string& path)
{
    constexpr std::size_t name_limit = 255;
    constexpr std::size_t random_part = 7; // ".XXXXXX"
    const auto slash = path.rfind('/');
    const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t name_length = path.size() - name_start;
    return name_length + random_part <= name_limit ? path : path.substr(0, name_start + name_limit - random_part);
}

Temporary named_temporary(const std::string& path)
{
    std::string pattern = temporary_stem(path) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    return {fd, fd < 0 ? std::string() : std::string(name.data())};
}

// A name beside the target that nothing holds yet, most likely: six random letters or digits.
std::string candidate_name(const std::string& path) { return temporary_stem(path) + "." + random_letters(6); }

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

// The process's file creation mask.
mode_t process_umask()
{
    // Read, not set: umask() can only be read by changing it, which other threads would see.
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return static_cast<mode_t>(mask & 0777);
    }
    return 022;
}

// The permissions of the file being replaced, when it is a regular file itself (not a link: what
// a link leads to is not this file's business), without set-user-ID, set-group-ID or sticky
// bits; a new file gets what the umask leaves of rw-rw-rw-, as any new file does.
mode_t replacement_mode(const std::string& path)
{
    struct stat old {};
    if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        return old.st_mode & 0777;
    return 0666 & ~process_umask();
}

// A temporary of an unfinished save carries the sticky bit, which means nothing on a regular
// file: it tells the temporaries of this program from the user's own files of the same shape
// (ParGen.xml.backup). The save holds a lock on it from its start to its end, so one whose lock
// can be taken was left by a process that ended.
constexpr mode_t Unfinished_Mark = S_ISVTX;

// Whether name is stem_name followed by "." and six letters or digits, as the temporaries are.
bool temporary_name_of(const std::string& name, const std::string& stem_name)
{
    if (name.size() != stem_name.size() + 7 || name.compare(0, stem_name.size(), stem_name) != 0
        || name[stem_name.size()] != '.')
        return false;
    for (std::size_t i = stem_name.size() + 1; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// Removes the temporaries that saves of path killed on the way left beside it: marked, of this
// user, and held by no living process.
void remove_abandoned_temporaries(const std::string& path)
{
    const std::string folder = folder_of(path);
    const std::string stem = temporary_stem(path);
    const auto slash = stem.rfind('/');
    const std::string stem_name = slash == std::string::npos ? stem : stem.substr(slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> found;
    while (const dirent* e = ::readdir(dir))
        if (temporary_name_of(e->d_name, stem_name))
            found.push_back(folder + "/" + e->d_name);
    ::closedir(dir);
    for (const std::string& name : found) {
        const Descriptor fd(::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {
        }, now{};
        if (fd.valid() && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & Unfinished_Mark)
            && st.st_uid == ::geteuid() && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && ::lstat(name.c_str(), &now) == 0
            && now.st_dev == st.st_dev && now.st_ino == st.st_ino)
            ::unlink(name.c_str());
    }
}

} // namespace

FileReplacement::FileReplacement(std::string path) : path_(std::move(path))
{
    remove_abandoned_temporaries(path_);
    Temporary t = unnamed_temporary(path_);
    unnamed_ = t.fd >= 0;
    if (!unnamed_)
        t = named_temporary(path_);
    if (t.fd < 0)
        fail(errno, path_);
    fd_.reset(t.fd);
    name_ = std::move(t.name);

    // Locked before it is marked: a marked temporary is always held by its living save. A file
    // system that takes no lock or keeps no such bit gets the plain permissions; its leftovers
    // stay.
    mode_ = replacement_mode(path_);
    marked_ = ::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0
        && ::fchmod(fd_.get(), static_cast<mode_t>(mode_) | Unfinished_Mark) == 0;
    if (!marked_ && ::fchmod(fd_.get(), static_cast<mode_t>(mode_)) != 0)
        abandon(errno);
}

FileReplacement::~FileReplacement()
{
    fd_.reset();
    if (!name_.empty())
        ::unlink(name_.c_str());
}

void FileReplacement::abandon(int err)
{
    fd_.reset();
    if (!name_.empty())
        ::unlink(name_.c_str());
    name_.clear();
    fail(err, path_);
}

void FileReplacement::reserve(std::size_t bytes)
{
    if (!fd_.valid())
        fail(EBADF, path_);
    if (bytes <= reserved_)
        return;
    if (const int err = ::posix_fallocate(fd_.get(), 0, static_cast<off_t>(bytes)); err != 0)
        abandon(err);
    reserved_ = bytes;
}

// The content on the disk, without the room reserved beyond it.
void FileReplacement::finish_content()
{
    if (!fd_.valid())
        fail(EBADF, path_);
    if (reserved_ > written_ && ::ftruncate(fd_.get(), static_cast<off_t>(written_)) != 0)
        abandon(errno);
    if (::fsync(fd_.get()) != 0)
        abandon(errno);
}

void FileReplacement::settle_mode(const Descriptor& placed) const
{
    // Only the mark goes; a file that keeps it is read and replaced as any other.
    if (marked_ && placed.valid())
        (void)::fchmod(placed.get(), static_cast<mode_t>(mode_));
}

void FileReplacement::commit_as_new()
{
    finish_content();
    // Holds the lock, and a way to the content, until the content is in place.
    const Descriptor placed(::dup(fd_.get()));
    if (!placed.valid())
        abandon(errno);
    // A link never replaces what stands at its name.
    const int linked = unnamed_ ? ::linkat(AT_FDCWD, ("/proc/self/fd/" + std::to_string(fd_.get())).c_str(), AT_FDCWD,
                                           path_.c_str(), AT_SYMLINK_FOLLOW)
                                : ::link(name_.c_str(), path_.c_str());
    if (linked != 0)
        abandon(errno);
    const int closed = fd_.close() ? 0 : errno;
    if (!name_.empty())
        ::unlink(name_.c_str());
    name_.clear();
    settle_mode(placed);
    if (closed != 0)
        fail(closed, path_);
}

void FileReplacement::commit()
{
    finish_content();
    // Holds the lock from before the temporary has a name until after the rename, so that no
    // other save takes it for a leftover meanwhile.
    const Descriptor placed(::dup(fd_.get()));
    if (!placed.valid())
        abandon(errno);
    Temporary t{fd_.get(), {}};
    if (unnamed_ && !link_temporary(t, path_))
        abandon(errno);
    if (unnamed_)
        name_ = std::move(t.name);
    if (!fd_.close())
        abandon(errno);
    if (::rename(name_.c_str(), path_.c_str()) != 0)
        abandon(errno);
    name_.clear();
    settle_mode(placed);
}

std::optional<std::string> replacement_refused(const std::string&) { return std::nullopt; }
