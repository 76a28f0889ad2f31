/*
 * Turns a failed write into the text shown to the user: the system's reason, then advice chosen by
 * the error code. write_advice covers refused access, read-only disks, full disks and missing
 * folders. project_file_failure first checks whether the project folder itself has vanished.
 * settings_failure and project_folder_failure concern the program folder, and add the
 * --program-folder way out when access is refused or the disk is read-only.
 */
#include "configurator/workspace/write_failure.h"

#include "configurator/workspace/workspace.h"
#include "platform/app_dir.h"
#include "platform/folder_moves.h"
#include "platform/message_text.h"

#include <cerrno>

namespace {

bool refused_access(const std::error_code& reason)
{
    return reason == std::errc::permission_denied || reason == std::errc::operation_not_permitted;
}

bool no_room(const std::error_code& reason)
{
    // EDQUOT, a used-up disk quota, has no std::errc name and is not defined on every system, so
    // it is compared by raw value only where it exists.
    return reason == std::errc::no_space_on_device
#ifdef EDQUOT
        || reason.value() == EDQUOT
#endif
        ;
}

// The user's way out when the program folder itself is not theirs to write.
constexpr const char* own_folder_advice
    = "or start the tool with --program-folder naming a folder of your own, where it keeps its projects and "
      "settings.";

} // namespace

std::string write_advice(const std::error_code& reason, const std::string& folder)
{
    const std::string shown = printable_text(folder);
    if (refused_access(reason))
        return "You may not write in the folder " + shown + ": ask its owner for write access.";
    if (reason == std::errc::read_only_file_system)
        return "The folder " + shown + " lies on a disk that is mounted read-only.";
    if (no_room(reason))
        return "The disk that holds " + shown + " is full: free some room on it.";
    if (reason == std::errc::no_such_file_or_directory || reason == std::errc::not_a_directory)
        return "The folder " + shown + " is missing: make it again, then try once more.";
    // Any other reason gets no advice, and callers then add nothing after the system's message.
    return {};
}

// True only while a project is current and its path is no longer a folder; with no project there
// is nothing to have lost.
bool project_folder_gone(const Workspace& ws) { return ws.has_project() && !is_folder(ws.Proj_Dir); }

namespace {

std::string gone_words(const Workspace& ws)
{
    return "the folder of project " + quoted_value(ws.Proj_Name) + ", " + printable_text(ws.Proj_Dir)
        + ", is gone: it was deleted, moved or renamed";
}

} // namespace

std::string vanished_project_message(const Workspace& ws)
{
    return "Error! Project not Valid: " + gone_words(ws)
        + ". Put the folder back and open it again with \"Open project\", or create or open another project.";
}

std::string project_file_failure(const Workspace& ws, const std::string& file, const std::error_code& reason)
{
    // A vanished project folder explains the failure better than the system's reason, so it is
    // reported in its place.
    if (project_folder_gone(ws))
        return "Error! Cannot write file " + printable_text(file) + ": " + gone_words(ws)
            + ". Put the folder back and try again, or open or create another project.";
    std::string text = "Error! Cannot write file " + printable_text(file) + ": " + reason.message() + ".";
    // The advice concerns the folder that holds the file.
    if (std::string advice = write_advice(reason, directory_part(file)); !advice.empty())
        text += " " + advice;
    return text;
}

namespace {

// write_advice, with a folder of the user's own as the way out when the program folder is not
// the user's to write.
std::string program_folder_advice(const std::error_code& reason, const std::string& folder)
{
    std::string advice = write_advice(reason, folder);
    // Each text write_advice gives for these reasons ends in a full stop, which becomes a comma
    // before the remedy: "...ask its owner for write access, or start the tool with...".
    if (refused_access(reason) || reason == std::errc::read_only_file_system) {
        advice.back() = ','; // its full stop
        advice += ' ';
        advice += own_folder_advice;
    }
    return advice;
}

} // namespace

std::string settings_failure(const Workspace& ws, const std::error_code& reason)
{
    std::string text = "Error! Cannot write file " + printable_text(ws.settings_file()) + ": " + reason.message()
        + ". The tool closes without saving its settings: ";
    // With no project named, the file left on disk may still name the project of an earlier run,
    // so the warning says so.
    text += ws.Proj_Name.empty() ? std::string("the next start may open a project of an earlier run.")
                                 : "the next start will not reopen project " + quoted_value(ws.Proj_Name) + ".";
    if (std::string advice = program_folder_advice(reason, ws.App_Dir); !advice.empty())
        text += " " + advice;
    return text;
}

std::optional<std::string> project_folder_failure(const Workspace& ws, const std::error_code& reason)
{
    // What the file system refuses in the name itself stays the name's fault.
    if (reason == std::errc::invalid_argument || reason == std::errc::filename_too_long
        || reason == std::errc::illegal_byte_sequence)
        return std::nullopt;
    // Faults of the name itself returned nothing above, so the caller words those as an invalid
    // name.
    std::string text = "Error! The project cannot be created (" + reason.message() + ").";
    // Restarting fixes a missing projects folder, because start-up makes it when it is missing.
    if (reason == std::errc::no_such_file_or_directory || reason == std::errc::not_a_directory)
        return text + " The folder " + printable_text(ws.Projects_Dir)
            + ", which holds the projects, is missing: close the tool and start it again, which makes it.";
    if (std::string advice = program_folder_advice(reason, ws.Projects_Dir); !advice.empty())
        text += " " + advice;
    return text;
}
