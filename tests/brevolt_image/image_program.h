#pragma once

#include "tests/support/program_under_test.h"

#include <string>
#include <vector>

using ProgramRun = ProgramEnd;

// Runs brevolt-image with these arguments, without a shell, and collects what it printed.
ProgramRun brevolt_image(const std::vector<std::string>& args);
