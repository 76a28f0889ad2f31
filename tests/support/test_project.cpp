/*
 * Writes a TestProject's parameters and both PDO tables as the project's three files in a folder,
 * using the project's own writers.
 */
#include "tests/support/test_project.h"

#include "project/par_gen_file.h"
#include "project/pdo_file.h"
#include "project/project_layout.h"

#include <filesystem>

std::string TestProject::write(const std::string& folder) const
{
    // The folder is made first so the three files have somewhere to go.
    std::filesystem::create_directories(folder);
    write_par_gen_file(project_file(folder, ParGen_Xml), params);
    write_pdo_file(project_file(folder, RPDOs_Xml), PdoDirection::Receive, receive);
    write_pdo_file(project_file(folder, TPDOs_Xml), PdoDirection::Transmit, transmit);
    return folder;
}
