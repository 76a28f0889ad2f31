/*
 * Checks that flash and verify compile the project's XML files and compare the result with the
 * built bank.bin before using any device. Every file is given the same timestamp first, so a stale
 * image can only show in the compiled content. If they differ, the run ends with Exit_Usage and
 * the simulator's log stays empty. Standard output then holds one JSON line with the cause and,
 * for a stale image, the differences, the first twelve of which are also named on standard error.
 * With --image-as-is the run goes on after a warning, and --image-as-is together with --no-project
 * is refused as a contradiction.
 */
#include "tests/brevolt_update/update_fixture.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace update_fixture;
namespace fs = std::filesystem;

// A project changed after its image was built, every file then given one date as a checkout, a
// copy or an unzip gives them: only what the files compile to tells a stale image.
struct StaleCase {
    const char* name;
    const char* command; // flash or verify
    // Edits the copy of the project and rewrites its files; it is called only when not null.
    void (*change)(const std::string& project, TestProject& files); // nothing: the files as built
    std::vector<std::string> options;
    bool refused; // status 2 before the device is touched
    // Checked against the JSON line's "cause" only when the run is refused.
    const char* cause; // the refusal's cause in JSON
    // Each text must appear somewhere on standard error; an empty list means standard error must
    // be empty.
    std::vector<std::string> said; // on standard error
    // Lets gtest print only the case name when it shows a parameter.
    friend void PrintTo(const StaleCase& c, std::ostream* os) { *os << c.name; }
};

class StaleImage : public BrevoltUpdate, public testing::WithParamInterface<StaleCase> {};

TEST_P(StaleImage, IsRefusedBeforeAnyDeviceUnlessTakenAsItIs)
{
    const StaleCase& c = GetParam();
    // A copy, so a case's edits never reach the fixture's own files.
    TestProject changed = files;
    if (c.change)
        c.change(project, changed);
    // Two hours back, for the four files; the exists check skips ParGen.xml once a case has
    // removed it.
    const auto one_date = fs::file_time_type::clock::now() - std::chrono::hours(2);
    for (const char* file : {"/RPDOs.xml", "/TPDOs.xml", "/ParGen.xml", "/bin/bank.bin"})
        if (fs::exists(project + file))
            fs::last_write_time(project + file, one_date);

    // A blank simulator with nothing loaded, whose log shows whether the device was reached at
    // all.
    SimProcess sim;
    std::vector<std::string> args = flash({sim.device()}, {"--no-firmware", "--json"});
    // flash() puts the command word first, so overwriting it lets verify reuse the same argument
    // list.
    args[0] = c.command;
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Outcome r = run(args);

    for (const std::string& text : c.said) {
        EXPECT_NE(r.err.find(text), std::string::npos) << text << " not in:\n" << r.err;
    }
    if (c.said.empty()) {
        EXPECT_EQ(r.err, "");
    }
    if (c.refused) {
        EXPECT_EQ(r.status, Exit_Usage) << r.err;
        // An empty log means no request of any kind reached the simulator.
        EXPECT_EQ(sim.log(), "") << "the device was touched";
        const auto lines = lines_of(r.out);
        ASSERT_EQ(lines.size(), 1u) << r.out;
        const nlohmann::json object = nlohmann::json::parse(lines[0]);
        EXPECT_EQ(object.at("cause"), c.cause);
        // A stale image's differences are in JSON too, as diff --json gives them.
        const nlohmann::json& differences = object.at("differences");
        // Each of the first twelve differences must appear on standard error as "name: change";
        // any other cause must carry null differences.
        if (std::string(c.cause) == "stale-image") {
            ASSERT_TRUE(differences.is_array()) << lines[0];
            ASSERT_FALSE(differences.empty());
            // The sentence names the first twelve of them.
            for (std::size_t i = 0; i < differences.size() && i < 12; ++i) {
                const nlohmann::json& d = differences[i];
                const std::string said = d.at("name").get<std::string>() + ": " + d.at("change").get<std::string>();
                EXPECT_NE(r.err.find(said), std::string::npos) << said << " not in " << r.err;
            }
        } else {
            EXPECT_TRUE(differences.is_null()) << lines[0];
        }
    } else {
        EXPECT_NE(sim.log(), "") << "the device was not reached";
        // verify compares a blank simulator with the image: the run itself is what counts.
        if (std::string(c.command) == "flash") {
            EXPECT_EQ(r.status, Exit_All_Ok) << r.err;
        }
    }
}

// The image was built with ID 42, so this change is reported as "ID Device: 42 -> 99".
void new_id(const std::string& project, TestProject& f)
{
    f.params.CANopen_ID = "99";
    f.write(project);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaleImage,
    testing::Values(
        StaleCase{.name = "AnImageBuiltFromItsFilesIsFlashed",
                  .command = "flash",
                  .change = nullptr,
                  .options = {},
                  .refused = false,
                  .cause = "",
                  .said = {}},
        StaleCase{.name = "AFieldChangedAfterTheBuild",
                  .command = "flash",
                  .change = new_id,
                  .options = {},
                  .refused = true,
                  .cause = "stale-image",
                  .said = {"is not what the project's files give now (image -> files: ID Device: 42 -> 99)",
                           "give --image-as-is"}},
        StaleCase{.name = "APdoRowChangedAfterTheBuild",
                  .command = "flash",
                  .change
                  = [](const std::string& project, TestProject& f) { f.receive[1].Dimension = "4", f.write(project); },
                  .options = {},
                  .refused = true,
                  .cause = "stale-image",
                  .said = {"image -> files: receive row 2: Dimension 2 -> 4)"}},
        StaleCase{.name = "ARowAddedAfterTheBuild",
                  .command = "flash",
                  .change =
                      [](const std::string& project, TestProject& f) {
                          // Adds a second transmit row, which is reported as present only in the
                          // files.
                          f.transmit.push_back({"0x202", "1", "More"}), f.write(project);
                      },
                  .options = {},
                  .refused = true,
                  .cause = "stale-image",
                  .said = {"transmit row 2: only in the project's files (COB-ID 0x202, Dimension 1)"}},
        StaleCase{.name = "ATableRewrittenAfterTheBuild",
                  .command = "flash",
                  .change =
                      [](const std::string& project, TestProject& f) {
                          // Writes 20 receive rows in decimal (768 to 787); the messages show them
                          // in hex, row 12 as 0x30B. The named differences stop at row 12 and the
                          // rest are counted as "and 8 more".
                          f.receive.clear();
                          for (int i = 0; i < 20; ++i)
                              f.receive.push_back({std::to_string(0x300 + i), "1", ""});
                          f.write(project);
                      },
                  .options = {},
                  .refused = true,
                  .cause = "stale-image",
                  .said = {"image -> files: receive row 1: COB-ID 0x181 -> 0x300, Dimension 8 -> 1; ",
                           "receive row 12: only in the project's files (COB-ID 0x30B, Dimension 1); and 8 more)"}},
        // A missing file is what the builder makes of it: no parameter block.
        StaleCase{.name = "TheParametersRemovedAfterTheBuild",
                  .command = "flash",
                  .change = [](const std::string& project, TestProject&) { fs::remove(project + "/ParGen.xml"); },
                  .options = {},
                  .refused = true,
                  .cause = "stale-image",
                  .said = {"image -> files: communication parameters: only in the image (ID Device 42, "}},
        StaleCase{.name = "FilesTheBuilderCannotRead",
                  .command = "flash",
                  .change = [](const std::string& project,
                               TestProject&) { write_file(project + "/RPDOs.xml", "<RPDOs><a COB-ID=\"x\"/>"); },
                  .options = {},
                  .refused = true,
                  .cause = "file-unusable",
                  .said = {"the project's files cannot be compiled into an image, so ", "/RPDOs.xml"}},
        StaleCase{.name = "TakenAsItIs",
                  .command = "flash",
                  .change = new_id,
                  .options = {"--image-as-is"},
                  .refused = false,
                  .cause = "",
                  .said = {"warning: the project image ", "(image -> files: ID Device: 42 -> 99)",
                           "it is written as it is (--image-as-is)"}},
        StaleCase{.name = "VerifyAfterAFieldChanged",
                  .command = "verify",
                  .change = new_id,
                  .options = {},
                  .refused = true,
                  .cause = "stale-image",
                  .said = {"ID Device: 42 -> 99", "to have it compared with the devices as it is"}},
        StaleCase{.name = "VerifyTakenAsItIs",
                  .command = "verify",
                  .change = new_id,
                  .options = {"--image-as-is"},
                  .refused = false,
                  .cause = "",
                  .said = {"warning: ", "ID Device: 42 -> 99", "compared with the devices as it is (--image-as-is)"}}),
    [](const testing::TestParamInfo<StaleCase>& info) { return std::string(info.param.name); });

// No simulator is started: the run is expected to end at the option contradiction with Exit_Usage.
TEST_F(BrevoltUpdate, ImageAsIsWithoutAProjectIsAContradiction)
{
    const Outcome r = run(flash({"PORT"}, {"--no-project", "--image-as-is"}));
    EXPECT_EQ(r.status, Exit_Usage);
    EXPECT_NE(r.err.find("--image-as-is and --no-project contradict each other"), std::string::npos) << r.err;
}

} // namespace
