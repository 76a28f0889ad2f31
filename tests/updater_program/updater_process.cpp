/*
 * Starts the updater executable for a test, directly or through as_unprivileged_user, with
 * QT_QPA_PLATFORM=offscreen placed before the caller's environment entries so no display is
 * needed.
 */
#include "tests/updater_program/updater_process.h"

namespace {

ProgramUnderTest::Environment offscreen(ProgramUnderTest::Environment environment)
{
    environment.insert(environment.begin(), {"QT_QPA_PLATFORM", "offscreen"});
    return environment;
}

} // namespace

std::string updater_path() { return SER_73914_UPDATE_PATH; }

UpdaterProcess::UpdaterProcess(const std::vector<std::string>& args, const Environment& environment, bool unprivileged)
    : ProgramUnderTest(unprivileged ? as_unprivileged_user(updater_path(), args) : CommandLine{updater_path(), args},
                       offscreen(environment))
{
}
