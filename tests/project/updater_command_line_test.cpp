#include "platform/command_line.h"
#include "project/project_layout.h"
#include "project/updater_command_line.h"

#include <gtest/gtest.h>

namespace {

// What the wizard writes, the updater reads back whole: the two sides of one contract.
TEST(UpdaterCommandLine, WhatIsWrittenIsReadBackWhole)
{
    const UpdaterArguments cases[] = {
        {"/dev/ttyUSB0", true, true, true, true, "/opt/brevolt/MASTER/sim73914.sim",
         image_folder("/opt/brevolt/PROJECTS/Line 3"), 0},
        {"/dev/serial/by-id/usb-FTDI_FT232R-if00-port0", true, false, false, true,
         "/home/t\xc3\xa9"
         "cnico/MASTER/fw.sim",
         image_folder("/home/t\xc3\xa9"
                      "cnico/PROJECTS/Linea 3 \xe2\x80\x93 D\xc3\xbcsseldorf"),
         0},
        {"/dev/ttyS0", false, false, true, false, "a  b\tc", "/", 0},
    };
    for (const UpdaterArguments& written : cases) {
        const std::string text = updater_command_text(written);
        UpdaterArguments expected = written;
        expected.count = 7;
        EXPECT_EQ(read_updater_arguments(split_command_line(text)), expected) << text;
    }
#ifdef _WIN32 // the image's folder is written as Windows writes paths
    EXPECT_EQ(updater_command_text(cases[0]),
              "/dev/ttyUSB0 FW FR PW PR \"/opt/brevolt/MASTER/sim73914.sim\" \"/opt/brevolt/PROJECTS/Line 3\\bin\\\"");
#else
    EXPECT_EQ(updater_command_text(cases[0]),
              "/dev/ttyUSB0 FW FR PW PR \"/opt/brevolt/MASTER/sim73914.sim\" \"/opt/brevolt/PROJECTS/Line 3/bin/\"");
#endif
}

TEST(UpdaterCommandLine, KeywordsAreReadInAnyLetterCaseAndNothingElse)
{
    const UpdaterArguments a = read_updater_arguments({"p", "fw", "Fr", "pW", "PR ", "f", "d/"});
    EXPECT_TRUE(a.write_firmware);
    EXPECT_TRUE(a.read_firmware);
    EXPECT_TRUE(a.write_project);
    EXPECT_FALSE(a.read_project); // a blank inside the quotes makes another word
    EXPECT_EQ(a.count, 7);
    // An empty argument does not count: the folder moves up to argument 6.
    const UpdaterArguments b = read_updater_arguments({"p", "NO", "NO", "PW", "NO", "", "d/"});
    EXPECT_EQ(b.firmware_file, "d/");
    EXPECT_EQ(b.image_folder, "");
    EXPECT_EQ(b.count, 6);
}

} // namespace
