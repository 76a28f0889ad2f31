/*
 * Runs brevolt-image diff on two project folders, on their built images, and on one of each. The
 * fixture writes projects A and B into a temporary folder before each test. Expected holds what
 * diff prints of them, whichever form each side takes. Status 1 means the sides differ and 0 that
 * they agree. Status 2 means an argument or input could not be used, and then nothing goes to
 * standard output.
 */
#include "tests/brevolt_image/image_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_project.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Rows of the given Dimension, each with the mnemonic "m".
std::vector<PdoEntry> rows(std::initializer_list<const char*> cob_ids, const char* dimension = "8")
{
    std::vector<PdoEntry> table;
    for (const char* id : cob_ids)
        table.push_back({id, dimension, "m"});
    return table;
}

class BrevoltImageDiff : public testing::Test {
protected:
    TempDir dir;
    // Members are set up in the order written, so dir exists before a and b are formed from it.
    std::string a = dir / "A";
    std::string b = dir / "B";
    TestProject project_a;

    void SetUp() override
    {
        project_a.params.CANopen_ID = "32";
        project_a.params.CANopen_Baud = 3;
        project_a.receive = {{"0x181", "8", "Speed"}, {"0x281", "2", ""}};
        project_a.transmit = rows({"0x1A1", "0x1A2"});
        project_a.write(a);
        TestProject project_b;
        project_b.params.CANopen_ID = "12";
        project_b.params.CANopen_Baud = 4;
        // 385 is 0x181 written in decimal, A's first receive COB-ID, so row 1 differs only in
        // notation and Expected has no line for it.
        project_b.receive = {{"385", "8", "Speed"}, {"0x282", "4", ""}};
        project_b.transmit = rows({"0x1A1", "0x1A2", "0x1A3"});
        project_b.write(b);
    }

    std::string image_of(const std::string& project)
    {
        // A failed build is reported but does not stop the test; the image path is returned either
        // way.
        EXPECT_EQ(brevolt_image({"build", project}).status, 0);
        return project + "/bin/bank.bin";
    }
};

const std::string Expected = "ID Device: 32 -> 12\n"
                             "CAN bit rate: 125K -> 250K\n"
                             "receive row 2: COB-ID 0x281 -> 0x282, Dimension 2 -> 4\n"
                             "transmit row 3: only in B (COB-ID 0x1A3, Dimension 8)\n";

TEST_F(BrevoltImageDiff, TwoProjectsTwoImagesAndAProjectAgainstAnImageSayTheSame)
{
    const std::string image_a = image_of(a), image_b = image_of(b);
    // A trailing slash on a project folder, and either order of project and image, must not change
    // a word.
    for (const auto& [x, y] : std::vector<std::pair<std::string, std::string>>{
             {a, b}, {image_a, image_b}, {a + "/", image_b}, {image_a, b}}) {
        const ProgramRun run = brevolt_image({"diff", x, y});
        EXPECT_EQ(run.status, 1) << x << " " << y << ": " << run.err;
        EXPECT_EQ(run.out, Expected) << x << " " << y;
    }
}

TEST_F(BrevoltImageDiff, AgreeingSidesPrintNothingAndMnemonicsOnlyBetweenProjects)
{
    const std::string image_a = image_of(a);
    const ProgramRun same = brevolt_image({"diff", a, image_a});
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, "");

    // A copy of A with new tables is written over B, so the ID and bit rate agree and only rows
    // differ.
    TestProject other = project_a;
    other.receive = rows({"0x182", "0x181"});
    other.transmit = rows({"0x1A1"});
    other.write(b);
    const ProgramRun run = brevolt_image({"diff", a, b});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out,
              "receive row 1: COB-ID 0x181 -> 0x182, Mnemonic \"Speed\" -> \"m\"\n"
              "receive row 2: COB-ID 0x281 -> 0x181, Dimension 2 -> 8, Mnemonic \"\" -> \"m\"\n"
              "transmit row 2: only in A (COB-ID 0x1A2, Dimension 8)\n");
    // With an image on one side no Mnemonic is compared, so the same rows differ without those
    // parts.
    const ProgramRun against_image = brevolt_image({"diff", image_a, b});
    EXPECT_EQ(against_image.out,
              "receive row 1: COB-ID 0x181 -> 0x182\n"
              "receive row 2: COB-ID 0x281 -> 0x181, Dimension 2 -> 8\n"
              "transmit row 2: only in A (COB-ID 0x1A2, Dimension 8)\n");
}

TEST_F(BrevoltImageDiff, JsonGivesOneObjectADifference)
{
    const ProgramRun run = brevolt_image({"diff", "--json", a, b});
    EXPECT_EQ(run.status, 1) << run.err;
    // Only the first line is compared: the first difference, ID Device, as one object with both
    // sides and the change.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), R"({"name":"ID Device","a":"32","b":"12","change":"32 -> 12"})");
    // A row only in B gives null for side a.
    EXPECT_NE(run.out.find(R"({"name":"transmit row 3","a":null,"b":"COB-ID 0x1A3, Dimension 8",)"), std::string::npos);
}

TEST_F(BrevoltImageDiff, UnusableInputsAndWrongArgumentsGiveStatus2)
{
    write_file(dir / "damaged.bin", std::string(5, '\0'));
    std::filesystem::create_directory(dir / "Broken");
    write_file(dir / "Broken/RPDOs.xml", "<RPDO><row COB-ID=\"x\" Dimension=\"8\"/></RPDO>");
    // One path, three paths, a missing image, five zero bytes given as an image, and a project
    // whose COB-ID is x.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"diff", a},
                                                                                      {"diff", a, b, b},
                                                                                      {"diff", a, dir / "missing.bin"},
                                                                                      {"diff", dir / "damaged.bin", a},
                                                                                      {"diff", a, dir / "Broken"}}) {
        const ProgramRun run = brevolt_image(args);
        EXPECT_EQ(run.status, 2) << args.back();
        EXPECT_EQ(run.out, "") << args.back();
        EXPECT_NE(run.err, "") << args.back();
    }
}

} // namespace
