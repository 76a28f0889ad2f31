#pragma once

#include <iosfwd>
#include <span>
#include <string>

// brevolt-image check: prints every finding of the project folders, one a line ("FILE:ROW:
// message", or "FILE: message" without a row), or one JSON object a line. Returns the exit
// status: 0 clean, 1 findings, 2 an operand that is no folder (nothing is checked then).
int check_projects(std::span<const std::string> dirs, bool json, std::ostream& out, std::ostream& err);
