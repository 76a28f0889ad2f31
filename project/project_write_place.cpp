/*
 * Decides whether a project folder may be written into and refuses it with an exception when it
 * may not. project_write_problem looks at the folder through entry_status, then at the image
 * folder inside it, and returns the end of a sentence naming what stands in the way.
 * check_project_write_place turns that reason into ProjectWriteRefused with "project_dir: why".
 * check_project_file_place runs the same check on the folder that holds a single file, but lets a
 * folder that is missing or cannot be looked at pass to the save.
 */
#include "project/project_write_place.h"

#include "platform/app_dir.h"
#include "platform/entry_status.h"
#include "project/project_layout.h"

namespace {

constexpr const char* Written_Inside = "a project's files are written only inside the project's own folder, never "
                                       "where a link leads";

} // namespace

std::optional<std::string> project_write_problem(const std::string& project_dir)
{
    // The folder is judged by what stands at the path itself, so a link comes back as Link and is
    // refused rather than followed to a folder.
    const EntryStatus folder = entry_status(project_dir);
    switch (folder.kind) {
    case EntryStatus::Kind::Folder: break;
    case EntryStatus::Kind::Missing: return "no such project folder";
    case EntryStatus::Kind::Link:
        return std::string("is a link: ") + Written_Inside + "; name the folder it leads to, or make it a folder";
    case EntryStatus::Kind::Unknown: return "cannot be looked at: " + folder.what;
    case EntryStatus::Kind::Regular: return "is a file, not a folder";
    case EntryStatus::Kind::Other: return "is " + folder.what + ", not a folder";
    }
    // Reached only when project_dir is a folder, so the image folder is looked up inside a real
    // folder and never through a link.
    const EntryStatus bin = entry_status(project_file(project_dir, Image_Folder));
    switch (bin.kind) {
    case EntryStatus::Kind::Folder:
    // A missing image folder is accepted, so a project that has never been built still passes.
    case EntryStatus::Kind::Missing: return std::nullopt;
    case EntryStatus::Kind::Link:
        return std::string("has a ") + Image_Folder + " that is a link: " + Written_Inside + "; make " + Image_Folder
            + " a folder of its own";
    case EntryStatus::Kind::Unknown:
        return std::string("has a ") + Image_Folder + " that cannot be looked at: " + bin.what;
    case EntryStatus::Kind::Regular:
    case EntryStatus::Kind::Other:
        // Regular and Other share one message: a plain file reads "a file", while any other kind
        // uses the description entry_status gave in what, such as a FIFO.
        return std::string("has a ") + Image_Folder + " that is "
            + (bin.kind == EntryStatus::Kind::Regular ? std::string("a file") : bin.what)
            + ", not a folder: move it away so that the image's folder can be made";
    }
    // Reached only when bin.kind is none of the six kinds the switch names.
    return std::nullopt;
}

void check_project_write_place(const std::string& project_dir)
{
    if (const auto why = project_write_problem(project_dir))
        throw ProjectWriteRefused(project_dir + ": " + *why);
}

void check_project_file_place(const std::string& file_path)
{
    const std::string part = directory_part(file_path);
    // A bare file name gives an empty directory part, so the current folder "." is checked in its
    // place.
    const std::string folder = part.empty() ? std::string(".") : part;
    // A folder that is not there, or cannot be looked at, makes the save itself fail, naming
    // the file and the system's reason.
    const EntryStatus::Kind kind = entry_status(folder).kind;
    if (kind == EntryStatus::Kind::Missing || kind == EntryStatus::Kind::Unknown)
        return;
    check_project_write_place(folder);
}
