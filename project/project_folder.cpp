#include "project/project_folder.h"

#include "platform/app_dir.h"
#include "platform/atomic_file.h"
#include "platform/error_text.h"
#include "platform/folder_moves.h"
#include "platform/private_folder.h"
#include "platform/utf8_path.h"
#include "project/project_layout.h"
#include "project/project_write_place.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>
#include <system_error>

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
    while (dir.size() > 1 && is_path_separator(dir.back()))
        dir.pop_back();
    const auto slash = last_path_separator(dir);
    if (slash == std::string::npos)
        return {dir, ".", dir};
    return {dir, slash == 0 ? "/" : dir.substr(0, slash), dir.substr(slash + 1)};
}

void write_files(const std::string& dir, const UnpackedProject& project, std::span<const std::uint8_t> image)
{
    fs::create_directories(utf8_path(project_file(dir, Image_Folder)));
    write_unpacked_project(dir, project);
    // The image read is kept beside the project files, as a build would leave it.
    replace_file_contents(image_path(dir), std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
}

// The name of the hidden folders a new project is made in: ".NAME.partial" and a random part
// (NAME cut to fit the 255 bytes a name may have, however long the project's own name is).
std::string partial_prefix(const Place& place)
{
    constexpr std::size_t name_limit = 255,
                          around = std::string_view(".").size() + std::string_view(".partial-new-XXXXXX").size();
    std::string prefix = ".";
    prefix.append(place.name, 0, name_limit - around).append(".partial");
    return prefix;
}

// The hidden folder a new project is made in, beside its place. It is a private folder: removed
// with what it holds unless the project has left it, and locked while its run lives, so that a
// later run for that name removes what a killed one left.
class PartialFolder {
public:
    explicit PartialFolder(const Place& place)
    {
        try {
            folder_.emplace(place.parent, partial_prefix(place));
        } catch (const std::system_error& e) {
            throw std::system_error(e.code(), place.folder);
        }
    }

    const std::string& path() const { return folder_->path(); }

private:
    std::optional<PrivateFolder> folder_;
};

// Moves the finished folder into its place in one step, never over anything that is there.
void put_in_place(const std::string& built, const std::string& dir, const std::string& folder)
{
    const int err = rename_without_replacing(built, folder);
    if (err == 0)
        return;
    if (err == EEXIST || err == ENOTEMPTY || err == ENOTDIR)
        throw ProjectFolderExists(dir);
    throw std::system_error(err, system_errors(), dir);
}

void write_new_folder(const std::string& dir, const UnpackedProject& project, std::span<const std::uint8_t> image,
                      const std::function<void()>& before_placing)
{
    const Place place = place_of(dir);
    fs::create_directories(utf8_path(place.parent));
    const PartialFolder partial(place);
    // The project is made in a folder of its own name inside the hidden one: it gets the
    // permissions any new folder gets, not the hidden folder's owner-only ones.
    const std::string built = join_path(partial.path(), place.name);
    write_files(built, project, image);
    if (before_placing)
        before_placing();
    put_in_place(built, dir, place.folder);
}

} // namespace

std::optional<std::string> project_place_problem(const std::string& dir, bool force)
{
    try {
        if (!entry_exists(dir))
            return std::nullopt;
    } catch (const std::system_error& e) {
        return "cannot be written: " + e.code().message();
    }
    if (!force)
        return "already exists (--force writes into it)";
    return project_write_problem(dir);
}

std::vector<std::string> write_project_folder(const std::string& dir, const UnpackedProject& project,
                                              std::span<const std::uint8_t> image, bool force,
                                              const std::function<void()>& before_placing)
{
    // Refused before anything is written: a project the tool could not read back is no project.
    if (const auto why = unpacked_project_unreadable(project))
        throw std::runtime_error(dir + ": " + *why);
    if (!entry_exists(dir))
        write_new_folder(dir, project, image, before_placing);
    else if (force) {
        check_project_write_place(dir);
        // A run killed after it put the project in place leaves its emptied hidden folder.
        const Place place = place_of(dir);
        remove_abandoned_folders(place.parent, partial_prefix(place));
        write_files(dir, project, image);
    } else
        throw ProjectFolderExists(dir);

    std::vector<std::string> written;
    written.push_back(project_file(dir, RPDOs_Xml) + ": " + std::to_string(project.receive.size()) + " receive PDOs");
    written.push_back(project_file(dir, TPDOs_Xml) + ": " + std::to_string(project.transmit.size()) + " transmit PDOs");
    if (project.params)
        written.push_back(project_file(dir, ParGen_Xml) + ": communication parameters");
    else
        written.push_back(std::string("no ") + ParGen_Xml + ": the image has no parameter block");
    written.push_back(image_path(dir) + ": " + std::to_string(image.size()) + " bytes");
    return written;
}

std::vector<std::string> unpacked_project_notes(const UnpackedProject& project)
{
    std::vector<std::string> notes;
    if (!project.receive.empty() || !project.transmit.empty())
        notes.push_back(No_Mnemonics_Note);
    notes.insert(notes.end(), project.notes.begin(), project.notes.end());
    return notes;
}

std::vector<std::string> write_project_folder(const std::string& dir, const UnpackedProject& project,
                                              const std::string& image, bool force,
                                              const std::function<void()>& before_placing)
{
    return write_project_folder(
        dir, project, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(image.data()), image.size()),
        force, before_placing);
}
