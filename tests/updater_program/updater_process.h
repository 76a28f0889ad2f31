#pragma once

#include "tests/support/program_under_test.h"

#include <string>
#include <vector>

// A running Ser_73914_Update for a test, started offscreen with the given arguments and extra
// environment entries.
class UpdaterProcess : public ProgramUnderTest {
public:
    // unprivileged: as a user who may not write the test's folders (as_unprivileged_user).
    explicit UpdaterProcess(const std::vector<std::string>& args, const Environment& environment = {},
                            bool unprivileged = false);
};

// The updater's executable.
std::string updater_path();
