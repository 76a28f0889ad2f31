#pragma once

#include "tests/support/program_under_test.h"

#include <string>
#include <vector>

// The real brevolt-update, started without a shell; signals may be sent while it runs.
class Program : public ProgramUnderTest {
public:
    // unprivileged: as a user who may not write the test's folders (as_unprivileged_user).
    explicit Program(const std::vector<std::string>& args, bool unprivileged = false);
};
