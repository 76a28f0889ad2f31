// The demonstration's sample project (scripts/demo-project) is what the editors write for it,
// byte for byte, so the demonstration shows the tool's own files.

#include "project/par_gen_file.h"
#include "project/pdo_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(DemoProject, HoldsWhatTheEditorsWrite)
{
    CommParams params;
    params.CANopen_ID = "32";
    params.CANopen_Baud = 3; // 125K
    params.CANopen_Set_Ope = true;
    params.CANopen_Delay = "2";
    params.Serial_Serial = 1; // RS485
    params.Serial_Baud = 4; // 19200
    params.Serial_Par = 1; // EVEN
    const std::vector<PdoEntry> receive{{"0x181", "8", "Drive status"}, {"0x281", "2", "Temperature"}};
    const std::vector<PdoEntry> transmit{{"0x201", "4", "Speed set point"}};

    TempDir dir;
    write_par_gen_file(dir / "ParGen.xml", params);
    write_pdo_file(dir / "RPDOs.xml", PdoDirection::Receive, receive);
    write_pdo_file(dir / "TPDOs.xml", PdoDirection::Transmit, transmit);

    const std::string sample = BREVOLT_DEMO_PROJECT;
    for (const char* file : {"ParGen.xml", "RPDOs.xml", "TPDOs.xml"})
        EXPECT_EQ(read_file(sample + "/" + file), read_file(dir / file)) << file;
}

} // namespace
