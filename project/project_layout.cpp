#include "project/project_layout.h"

#include "platform/app_dir.h"

std::string project_file(const std::string& project_dir, const char* name) { return join_path(project_dir, name); }

// With a separator at its end: the updater's command line names the folder so.
std::string image_folder(const std::string& project_dir) { return join_path(join_path(project_dir, Image_Folder), ""); }

std::string image_path(const std::string& project_dir) { return image_folder(project_dir) + Image_Name; }
