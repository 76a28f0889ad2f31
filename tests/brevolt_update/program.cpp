/*
 * Builds the brevolt-update command line, wrapped by as_unprivileged_user when unprivileged is
 * set.
 */
#include "tests/brevolt_update/program.h"

Program::Program(const std::vector<std::string>& args, bool unprivileged)
    : ProgramUnderTest(unprivileged ? as_unprivileged_user(BREVOLT_UPDATE_PROGRAM, args)
                                    : CommandLine{BREVOLT_UPDATE_PROGRAM, args})
{
}
