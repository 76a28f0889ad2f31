/*
 * Starts the program at BREVOLT_IMAGE_PROGRAM with args and returns how it ended.
 */
#include "tests/brevolt_image/image_program.h"

ProgramRun brevolt_image(const std::vector<std::string>& args)
{
    return ProgramUnderTest(BREVOLT_IMAGE_PROGRAM, args).finish();
}
