#pragma once

#include "updater/cli/brevolt_update.h"

#include <iosfwd>

struct CliOptions;

// brevolt-update flash and verify: the inputs read and checked, the report's place taken, then
// every port updated (or verified) at once, each by its own automatic sequence, with live or
// plain lines, JSON, and the report. Returns the exit status.
int run_flash(const CliOptions& options, std::ostream& out, std::ostream& err, const RunSettings& settings);
