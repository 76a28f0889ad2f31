#pragma once

#include <iosfwd>
#include <string>

namespace CLI {
class App;
}

// brevolt-image import-eds: replaces a project's PDO tables with the PDOs of a peer device's
// EDS or DCF file.
inline constexpr const char* Import_Eds_Command = "import-eds";
extern const char* const Import_Eds_Help;

struct ImportEdsArguments {
    std::string project_dir;
    std::string file;
    unsigned node_id = 0;
};

// Adds the command and its operands to the program's parser; returns the command.
CLI::App* add_import_eds_command(CLI::App& app, ImportEdsArguments& arguments);

// Writes RPDOs.xml from the device's transmit PDOs and TPDOs.xml from its receive PDOs, prints
// the files written and says what was left out on standard error. Returns the exit status: 0
// written, 1 the file cannot be read or holds bad input, or the project cannot be written
// (nothing is written then).
int import_eds(const ImportEdsArguments& arguments, std::ostream& out, std::ostream& err);
