#include "platform/private_folder.h"

#include "platform/descriptor.h"
#include "platform/folder_moves.h"
#include "platform/random_name.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Long enough for a new folder to be locked by its maker; short beside any run.
constexpr std::chrono::seconds lock_grace{10};

// A folder is made under a name of its own and locked, and only then given its final name:
// so every folder under a final name is locked from the start, and one whose lock can be
// taken belongs to nobody. Only a process killed in that moment leaves a folder under the
// first name, which goes once it is older than lock_grace.
std::string making(const std::string& prefix) { return prefix + "-new"; }

[[noreturn]] void fail(int err, const std::string& what)
{
    throw std::system_error(err, std::generic_category(), what);
}

// Whether name is prefix-XXXXXX, as mkdtemp makes it.
bool of_kind(const std::string& name, const std::string& prefix)
{
    return name.size() == prefix.size() + 7 && name.compare(0, prefix.size() + 1, prefix + "-") == 0;
}

} // namespace

int remove_abandoned_folders(const std::string& parent, const std::string& prefix)
{
    DIR* dir = ::opendir(parent.c_str());
    if (!dir)
        return 0;
    std::vector<std::pair<std::string, bool>> candidates; // the name, and whether it is a final one
    while (const dirent* e = ::readdir(dir))
        if (of_kind(e->d_name, prefix) || of_kind(e->d_name, making(prefix)))
            candidates.emplace_back(e->d_name, of_kind(e->d_name, prefix));
    ::closedir(dir);

    int removed = 0;
    const auto now = std::chrono::system_clock::now();
    for (const auto& [name, final_name] : candidates) {
        const std::string path = parent + "/" + name;
        const Descriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.valid())
            continue;
        struct stat st {};
        const bool ours = ::fstat(fd.get(), &st) == 0 && st.st_uid == ::geteuid();
        const auto changed = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::seconds(st.st_mtim.tv_sec)));
        // A lock taken means no living process holds the folder.
        if (ours && (final_name || now - changed > lock_grace) && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
            std::error_code ec;
            if (fs::remove_all(path, ec) > 0 && !ec)
                ++removed;
        }
    }
    return removed;
}

std::string temporary_folder()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? std::string(tmp) : std::string("/tmp");
}

PrivateFolder::PrivateFolder(const std::string& parent, const std::string& prefix)
{
    remove_abandoned_folders(parent, prefix);
    std::string first;
    try {
        first = make_unique_folder(parent + "/" + making(prefix) + "-XXXXXX");
    } catch (const std::system_error& e) {
        fail(e.code().value(), parent);
    }
    lock_.reset(::open(first.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    int err = lock_.valid() ? 0 : errno;
    if (!err && ::flock(lock_.get(), LOCK_EX | LOCK_NB) != 0)
        err = errno;
    for (int attempt = 0; !err && path_.empty(); ++attempt) {
        const std::string name = parent + "/" + prefix + "-" + random_letters(6);
        const int renamed = rename_without_replacing(first, name);
        if (renamed == 0)
            path_ = name;
        else if (renamed != EEXIST || attempt == 100)
            err = renamed;
    }
    if (err) {
        lock_.reset();
        ::rmdir(first.c_str());
        fail(err, parent);
    }
}

PrivateFolder::~PrivateFolder()
{
    std::error_code ec;
    fs::remove_all(path_, ec);
}
