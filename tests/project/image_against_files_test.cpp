#include "project/image_against_files.h"

#include "project/bank_image_compile.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_project.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Files of more rows than an image of the section can hold differ from it in every row: the
// first are kept in full, the rest only counted.
TEST(ImageAgainstFiles, KeepsTheFirstDifferencesAndCountsTheRest)
{
    TempDir dir;
    const std::string project = dir / "Line3";
    TestProject files;
    files.write(project);
    const CompiledBankImage image
        = compile_bank_image(project + "/RPDOs.xml", project + "/TPDOs.xml", project + "/ParGen.xml");
    for (std::size_t i = 0; i < Kept_Differences + 500; ++i)
        files.receive.push_back({std::to_string(0x100 + i % 0x600), "1", ""});
    files.write(project);

    const ImageAgainstFiles found = compare_image_with_files(project, image.bytes, decode_bank_image(image.bytes));
    EXPECT_FALSE(found.agrees());
    EXPECT_FALSE(found.build_failure);
    ASSERT_EQ(found.differences.size(), Kept_Differences);
    // Each row only the files have, in order (the counts follow the tables, and are no parameter).
    EXPECT_EQ(found.differences[0].line(), "receive row 1: only in the project's files (COB-ID 0x100, Dimension 1)");
    EXPECT_EQ(found.differences.back().name, "receive row " + std::to_string(Kept_Differences));
    EXPECT_EQ(found.more, 500u);
    const std::string words = differences_in_words(found);
    EXPECT_TRUE(words.ends_with("receive row 12: only in the project's files (COB-ID 0x10B, Dimension 1); and "
                                + std::to_string(Kept_Differences + 500 - 12) + " more"))
        << words;
}

TEST(ImageAgainstFiles, AnImageBuiltFromTheFilesAgrees)
{
    TempDir dir;
    const std::string project = dir / "Line3";
    TestProject{.receive = {{"0x181", "8", "Speed"}}}.write(project);
    const CompiledBankImage image
        = compile_bank_image(project + "/RPDOs.xml", project + "/TPDOs.xml", project + "/ParGen.xml");
    EXPECT_TRUE(compare_image_with_files(project, image.bytes, decode_bank_image(image.bytes)).agrees());
}

} // namespace
