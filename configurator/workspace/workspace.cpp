#include "configurator/workspace/workspace.h"

#include "configurator/workspace/settings_file.h"
#include "platform/app_dir.h"
#include "platform/entry_status.h"
#include "platform/utf8_path.h"
#include "project/project_layout.h"
#include "project/project_name.h"

#include <filesystem>
#include <system_error>

namespace {

// A folder itself: a link to one is no project folder, as the open dialog does not list it.
bool is_real_folder(const std::string& path) { return entry_status(path).kind == EntryStatus::Kind::Folder; }

void make_folder_if_missing(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::exists(utf8_path(path), ec))
        std::filesystem::create_directory(utf8_path(path), ec); // a failure shows later, on the paths
}

} // namespace

void Workspace::Set_Files()
{
    ParGen_File = project_file(Proj_Dir, ParGen_Xml);
    RPDOs_File = project_file(Proj_Dir, RPDOs_Xml);
    TPDOs_File = project_file(Proj_Dir, TPDOs_Xml);
}

std::string Workspace::settings_file() const { return join_path(App_Dir, "Brevolt.xml"); }

void Workspace::start_up(const std::string& app_dir)
{
    App_Dir = app_dir;
    // At the root the folder already ends with the separator; joining keeps it doubled.
    Master_Dir = join_path(App_Dir, "MASTER");
    make_folder_if_missing(Master_Dir);
    Projects_Dir = join_path(App_Dir, "PROJECTS");
    make_folder_if_missing(Projects_Dir);

    const Settings settings = read_settings(settings_file());
    // A remembered name the new-project dialog would refuse (a dot folder, "..", a path) could
    // name the program folder itself; it counts as no project.
    Proj_Name = project_name_problem(settings.Proj_Name).empty() ? settings.Proj_Name : std::string();
    Last_IP = settings.Last_IP;

    Title_Base = std::string(maker_web_address) + " - Brevolt UP73914 - CANopen / RS232 / RS485 ";

    const std::string remembered = join_path(Projects_Dir, Proj_Name);
    Proj_Dir = (!Proj_Name.empty() && is_real_folder(remembered)) ? remembered : std::string();
    Set_Files();
}

std::string Workspace::title() const { return Title_Base + " : " + (has_project() ? Proj_Name : no_project_words); }

void Workspace::open_project(const std::string& name)
{
    Proj_Name = name;
    Proj_Dir = join_path(Projects_Dir, Proj_Name);
    Set_Files();
}
