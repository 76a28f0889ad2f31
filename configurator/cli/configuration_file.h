#pragma once

#include "project/config_diff.h"

#include <iosfwd>
#include <optional>
#include <string>

// A project folder as "Update Device" would send it (built in memory, nothing is written), with
// its mnemonics, or an image file decoded; on failure says why on err ("brevolt-image: ...") and
// returns nothing.
std::optional<ConfigSide> read_configuration(std::string path, std::ostream& err);
