/*
 * Checks the text and colour each status label shows for a numeric code. Initialisation has a
 * short table of its own; firmware and project stages share codes 0 to 6, then differ at 7 to 9.
 */
#include "updater/sequence/status_codes.h"

#include <gtest/gtest.h>

namespace {

using namespace status_colour;

// The codes are the numbers of the labels' tables, and a number outside a table shows a grey
// "Error".
TEST(StatusCodes, EachLabelHasItsOwnTable)
{
    EXPECT_EQ(init_status(InitCode{0}), (StatusLook{"Waiting...", black}));
    EXPECT_EQ(init_status(InitCode{1}), (StatusLook{"OK", lime}));
    EXPECT_EQ(init_status(InitCode{2}), (StatusLook{"Device Not Found", red}));
    EXPECT_EQ(init_status(InitCode{3}), (StatusLook{"PROTECTION", red}));
    EXPECT_EQ(init_status(InitCode{4}), (StatusLook{"Error", grey}));

    // The index is the code: the loop checks codes 0 to 6 against this array for both stages.
    const StatusLook shared[] = {{"Not Used", grey},
                                 {"Waiting...", black},
                                 {"OK", lime},
                                 {"Write in Progress...", green},
                                 {"Read in Progress...", blue},
                                 {"Error", red},
                                 {"Error After Read", red}};
    for (int code = 0; code <= 6; ++code) {
        EXPECT_EQ(firmware_status(StageCode{code}), shared[code]) << code;
        EXPECT_EQ(project_status(StageCode{code}), shared[code]) << code;
    }
    EXPECT_EQ(firmware_status(StageCode{7}), (StatusLook{"File Firmware not found", red}));
    EXPECT_EQ(firmware_status(StageCode{8}), (StatusLook{"PROTECTION", red}));
    EXPECT_EQ(firmware_status(StageCode{9}), (StatusLook{"Error", grey}));
    EXPECT_EQ(project_status(StageCode{7}), (StatusLook{"File Project not found", red}));
    // Code 8 is PROTECTION for firmware, but the project table puts PROTECTION at 9, so here 8
    // lies outside it and shows grey Error.
    EXPECT_EQ(project_status(StageCode{8}), (StatusLook{"Error", grey}));
    EXPECT_EQ(project_status(StageCode{9}), (StatusLook{"PROTECTION", red}));
    // A negative code is outside every table and gives the same grey Error.
    EXPECT_EQ(project_status(StageCode{-1}), (StatusLook{"Error", grey}));
}

} // namespace
