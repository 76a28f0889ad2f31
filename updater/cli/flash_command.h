#pragma once

#include "updater/cli/command.h"

#include <optional>
#include <string>
#include <vector>

// What brevolt-update flash and verify are asked.
struct FlashOptions {
    bool verify = false; // the verify command: read back and compare, write nothing
    std::vector<std::string> ports;
    std::string firmware; // --firmware FILE
    std::string project_dir; // --project DIR
    bool no_firmware = false;
    bool no_project = false;
    bool no_verify = false;
    bool json = false;
    bool quiet = false;
    bool force = false;
    bool image_as_is = false; // --image-as-is: the project image even when its files give another
    std::string report; // --report FILE, empty when not asked
    std::string trace; // --trace FILE, empty when not asked
    std::optional<double> answer_timeout; // --answer-timeout SECONDS
};

// brevolt-update flash and verify: the inputs read and checked, the report's place taken, then
// every port updated (or verified) at once, each by its own automatic sequence, with live or
// plain lines, JSON, and the report.
Command flash_command();
Command verify_command();
