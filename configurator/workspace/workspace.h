#pragma once

#include <string>

// What the title and the main window say while no project is current.
inline constexpr const char* no_project_words = "no project open";

// What a step that needs a project says while none is current.
inline constexpr const char* no_project_message
    = "Error! Project not Valid: no project is open. Create one with \"New project\" or open one with \"Open "
      "project\" first.";

// The state the tool's windows share: where the program lives, the current project and the
// paths of its three files. A project is current exactly when Proj_Dir is not empty.
struct Workspace {
    std::string App_Dir;
    std::string Master_Dir;
    std::string Projects_Dir;
    std::string Proj_Name;
    std::string Proj_Dir;
    std::string ParGen_File;
    std::string RPDOs_File;
    std::string TPDOs_File;
    std::string Title_Base;
    std::string Last_IP;
    // Where the wizard starts the updater from; empty: App_Dir (see program_folder.h).
    std::string Updater_Dir;

    bool has_project() const { return !Proj_Dir.empty(); }

    // Recomputes the three file paths from Proj_Dir.
    void Set_Files();

    // The start of the tool: folders beside the executable, the settings file, the
    // remembered project. Nothing here is reported to the user.
    void start_up(const std::string& app_dir);

    // The main window's title: the banner, " : " and the project's name while one is current,
    // else no_project_words.
    std::string title() const;

    std::string updater_folder() const { return Updater_Dir.empty() ? App_Dir : Updater_Dir; }

    // Where the settings file lives: beside the program, joined as this system writes paths.
    std::string settings_file() const;

    // Makes the project folder `name` under Projects_Dir current (the open dialog's OK).
    void open_project(const std::string& name);
};

// The maker's web address, shown in the main window and the about box.
inline constexpr const char* maker_web_address = "www.brevolt.example";
// The page the maker's address opens.
inline constexpr const char* maker_page_url = "http://www.brevolt.example/HOME/default.asp?frompg=UP73914";
