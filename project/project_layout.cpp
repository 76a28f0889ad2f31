#include "project/project_layout.h"

std::string project_file(const std::string& project_dir, const char* name) { return project_dir + "/" + name; }

std::string image_folder(const std::string& project_dir) { return project_dir + "/" + Image_Folder + "/"; }

std::string image_path(const std::string& project_dir) { return image_folder(project_dir) + Image_Name; }
