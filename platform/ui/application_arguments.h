#pragma once

#include <string>
#include <vector>

// The program's arguments (without its own name) as UTF-8, once the QApplication has taken Qt's
// own options (-platform, -style, ...) out of argc and argv: those argv still holds; on Windows,
// where argv is in the system's code page, Qt's own list, which it reads from the wide command
// line, so names in any script come through whole.
std::vector<std::string> application_arguments(int argc, char** argv);
