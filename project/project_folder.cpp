#include "project/project_folder.h"

#include "platform/atomic_file.h"
#include "project/project_layout.h"

#include <cerrno>
#include <cstdio> // renameat2
#include <cstdlib> // mkdtemp
#include <filesystem>
#include <ostream>
#include <string_view>
#include <system_error>

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A project folder's parent and its own name, trailing separators left out.
struct Place {
    std::string folder;
    std::string parent;
    std::string name;
};

Place place_of(std::string dir)
{
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    const auto slash = dir.rfind('/');
    if (slash == std::string::npos)
        return {dir, ".", dir};
    return {dir, slash == 0 ? "/" : dir.substr(0, slash), dir.substr(slash + 1)};
}

bool exists(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0)
        return true;
    if (errno == ENOENT)
        return false;
    throw std::system_error(errno, std::generic_category(), path);
}

void write_files(const std::string& dir, const UnpackedProject& project, std::span<const std::uint8_t> image)
{
    fs::create_directories(project_file(dir, Image_Folder));
    write_unpacked_project(dir, project);
    // The image read is kept beside the project files, as a build would leave it.
    replace_file_contents(image_path(dir), std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
}

// The hidden folder a new project is made in, beside its place; removed with what it holds
// unless the project has left it.
class PartialFolder {
public:
    explicit PartialFolder(const Place& place)
    {
        // Within the 255 bytes a name may have, however long the project's own name is.
        constexpr std::size_t name_limit = 255,
                              around = std::string_view(".").size() + std::string_view(".partial-XXXXXX").size();
        std::string pattern = place.parent + "/." + place.name.substr(0, name_limit - around) + ".partial-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::system_error(errno, std::generic_category(), place.folder);
        path_ = pattern;
    }
    ~PartialFolder()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    PartialFolder(const PartialFolder&) = delete;
    PartialFolder& operator=(const PartialFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Moves the finished folder into its place in one step, never over anything that is there.
void put_in_place(const std::string& built, const std::string& dir, const std::string& folder)
{
    if (::renameat2(AT_FDCWD, built.c_str(), AT_FDCWD, folder.c_str(), RENAME_NOREPLACE) == 0)
        return;
    int err = errno;
    // Some network file systems know no RENAME_NOREPLACE. A plain rename still never merges:
    // it refuses a folder that holds anything, and a file.
    if (err == EINVAL) {
        if (::rename(built.c_str(), folder.c_str()) == 0)
            return;
        err = errno;
    }
    if (err == EEXIST || err == ENOTEMPTY || err == ENOTDIR)
        throw ProjectFolderExists(dir);
    throw std::system_error(err, std::generic_category(), dir);
}

void write_new_folder(const std::string& dir, const UnpackedProject& project, std::span<const std::uint8_t> image,
                      const std::function<void()>& before_placing)
{
    const Place place = place_of(dir);
    fs::create_directories(place.parent);
    const PartialFolder partial(place);
    // The project is made in a folder of its own name inside the hidden one: it gets the
    // permissions any new folder gets, not the hidden folder's owner-only ones.
    const std::string built = partial.path() + "/" + place.name;
    write_files(built, project, image);
    if (before_placing)
        before_placing();
    put_in_place(built, dir, place.folder);
}

} // namespace

std::optional<std::string> project_place_problem(const std::string& dir, bool force)
{
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0)
        return errno == ENOENT ? std::nullopt
                               : std::optional<std::string>(std::string("cannot be written: ") + std::strerror(errno));
    if (!force)
        return "already exists (--force writes into it)";
    // A link to a folder is the folder it leads to.
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return "is not a folder";
    return std::nullopt;
}

void write_project_folder(const std::string& dir, const UnpackedProject& project, std::span<const std::uint8_t> image,
                          std::ostream& out, bool force, const std::function<void()>& before_placing)
{
    // Refused before anything is written: a project the tool could not read back is no project.
    if (const auto why = unpacked_project_unreadable(project))
        throw std::runtime_error(dir + ": " + *why);
    if (!exists(dir))
        write_new_folder(dir, project, image, before_placing);
    else if (force)
        write_files(dir, project, image);
    else
        throw ProjectFolderExists(dir);

    out << project_file(dir, RPDOs_Xml) << ": " << project.receive.size() << " receive PDOs\n";
    out << project_file(dir, TPDOs_Xml) << ": " << project.transmit.size() << " transmit PDOs\n";
    if (project.params)
        out << project_file(dir, ParGen_Xml) << ": communication parameters\n";
    else
        out << "no " << ParGen_Xml << ": the image has no parameter block\n";
    out << image_path(dir) << ": " << image.size() << " bytes\n";
}

std::vector<std::string> unpacked_project_notes(const UnpackedProject& project)
{
    std::vector<std::string> notes;
    if (!project.receive.empty() || !project.transmit.empty())
        notes.push_back(No_Mnemonics_Note);
    notes.insert(notes.end(), project.notes.begin(), project.notes.end());
    return notes;
}

void write_project_folder(const std::string& dir, const UnpackedProject& project, const std::string& image,
                          std::ostream& out, bool force, const std::function<void()>& before_placing)
{
    write_project_folder(
        dir, project, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(image.data()), image.size()),
        out, force, before_placing);
}
