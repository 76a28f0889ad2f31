#pragma once

#include <string>
#include <vector>

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs brevolt-image with these arguments, without a shell, and collects what it printed.
ProgramRun brevolt_image(std::vector<std::string> args);
