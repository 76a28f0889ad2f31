// The demonstration's sample project (scripts/demo-project) is what the editors write for it,
// byte for byte, so the demonstration shows the tool's own files.

#include "tests/support/temp_dir.h"
#include "tests/support/test_project.h"

#include <gtest/gtest.h>

namespace {

TEST(DemoProject, HoldsWhatTheEditorsWrite)
{
    TestProject project{.receive = {{"0x181", "8", "Drive status"}, {"0x281", "2", "Temperature"}},
                        .transmit = {{"0x201", "4", "Speed set point"}}};
    project.params.CANopen_ID = "32";
    project.params.CANopen_Baud = 3; // 125K
    project.params.CANopen_Set_Ope = true;
    project.params.CANopen_Delay = "2";
    project.params.Serial_Serial = 1; // RS485
    project.params.Serial_Baud = 4; // 19200
    project.params.Serial_Par = 1; // EVEN
    TempDir dir;
    project.write(dir.path());

    const std::string sample = BREVOLT_DEMO_PROJECT;
    for (const char* file : {"ParGen.xml", "RPDOs.xml", "TPDOs.xml"})
        EXPECT_EQ(read_file(sample + "/" + file), read_file(dir / file)) << file;
}

} // namespace
