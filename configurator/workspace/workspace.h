#pragma once

#include <string>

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

    bool has_project() const { return !Proj_Dir.empty(); }

    // Recomputes the three file paths from Proj_Dir.
    void Set_Files();
};
