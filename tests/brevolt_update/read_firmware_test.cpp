/*
 * Runs read-firmware against a simulator that has the firmware file loaded at 4000, and checks the
 * console lines, the block rounding of --size and the bytes written to the output file. It then
 * runs verify on that file. In JSON mode each output line must parse, and the note must carry the
 * file, the byte count and a sha256. A protected device, a dropped link and an interruption must
 * each end with Exit_Device_Failed. Each of these is run both to a new name and with --force over
 * an earlier file, and neither run may leave a file of its own.
 */
#include "tests/brevolt_update/update_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace update_fixture;

// 131072 bytes: what the file holds when no --size is given, and also when --size 131072 is given.
constexpr std::size_t whole_section = 128 * 1024;

struct SizeCase {
    const char* name;
    std::vector<std::string> size; // the --size arguments, none for the whole section
    // The given size rounded up to a multiple of 128, e.g. 4173 is 32.6 blocks, so 33 × 128 =
    // 4224.
    std::size_t bytes; // what the file holds: whole blocks
    // True only for sizes that are not a multiple of 128 (4173 and 1), which is when the rounding
    // note must appear on standard error.
    bool rounded; // a note says the size was rounded up
};

class ReadFirmware : public BrevoltUpdate, public testing::WithParamInterface<SizeCase> {};

// The firmware section comes back as the device holds it, in whole blocks, and the file is one
// verify takes and passes: a backup of what is on the device.
TEST_P(ReadFirmware, GivesBackTheBytesAndVerifyTakesThem)
{
    const SizeCase& c = GetParam();
    SimProcess sim({"--load", "4000:" + firmware_file});
    // The space and the non-ASCII letter check that the path is used and echoed back in the report
    // line exactly as given.
    const std::string back = dir / "back ü.sim";
    std::vector<std::string> args{"read-firmware", sim.device(), "--output", back};
    args.insert(args.end(), c.size.begin(), c.size.end());
    const Outcome r = run(args);
    ASSERT_EQ(r.status, Exit_All_Ok) << r.out << r.err;
    EXPECT_NE(r.out.find(sim.device() + ": FIRMWARE : OK\n"), std::string::npos) << r.out;
    EXPECT_NE(
        r.out.find(sim.device() + ": " + back + ": " + std::to_string(c.bytes) + " bytes of the firmware section"),
        std::string::npos)
        << r.out;
    EXPECT_TRUE(r.out.ends_with(sim.device() + ": RESULT : OK\n")) << r.out;
    // Compares presence with c.rounded, so the note must be missing for sizes that are already
    // whole blocks.
    EXPECT_EQ(r.err.find("is read as " + std::to_string(c.bytes) + " bytes, whole blocks of 128") != std::string::npos,
              c.rounded)
        << r.err;
    const std::string read = read_file(back);
    ASSERT_EQ(read.size(), c.bytes);
    // Only the overlap is compared: a 128-byte read is shorter than the firmware, and the whole
    // section may be longer; bytes past the firmware are checked against device memory below.
    EXPECT_EQ(read.substr(0, std::min(read.size(), firmware.size())), firmware.substr(0, read.size()));

    // verify with --no-project checks only the firmware, so a pass means the backup matches what
    // the device holds.
    const Outcome verified = run({"verify", sim.device(), "--firmware", back, "--no-project", "--quiet"});
    EXPECT_EQ(verified.status, Exit_All_Ok) << verified.out << verified.err;
    EXPECT_EQ(sim.log().find(": write #"), std::string::npos) << sim.log(); // neither wrote to the device
    // The file must equal the simulator's memory from firmware_base for exactly c.bytes, padding
    // included.
    EXPECT_EQ(read, sim.memory().substr(firmware_base, c.bytes));
}

// The cases cover a separate argument, the --size= form, a hexadecimal value, rounding up from 1
// and from 4173, and the full section given explicitly.
INSTANTIATE_TEST_SUITE_P(Sizes, ReadFirmware,
                         testing::Values(SizeCase{"TheWholeSection", {}, whole_section, false},
                                         SizeCase{"TheFirmwareFileSize", {"--size", "4173"}, 4224, true},
                                         SizeCase{"OneBlockWithEquals", {"--size=128"}, 128, false},
                                         SizeCase{"AHexadecimalSize", {"--size", "0x1000"}, 4096, false},
                                         SizeCase{"OneByte", {"--size", "1"}, 128, true},
                                         SizeCase{"TheWholeSectionBySize", {"--size", "131072"}, whole_section, false}),
                         [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

// With --json every line is an object: the stages, the file in a note, the result.
TEST_F(BrevoltUpdate, ReadFirmwareInJson)
{
    SimProcess sim({"--load", "4000:" + firmware_file});
    const Outcome r = run({"read-firmware", sim.device(), "--output", dir / "back.sim", "--size", "256", "--json"});
    EXPECT_EQ(r.status, Exit_All_Ok) << r.out << r.err;
    std::vector<std::string> notes, results;
    for (const std::string& line : lines_of(r.out)) {
        const auto object = parse_json_line(line);
        ASSERT_TRUE(object) << line;
        // Lines with a note are gathered apart; every other line is read as a stage, and only the
        // result stage's value is kept.
        if (object->count("note"))
            notes.push_back(std::get<std::string>(object->at("note")));
        else if (std::get<std::string>(object->at("stage")) == "result")
            results.push_back(std::get<std::string>(object->at("result")));
    }
    ASSERT_EQ(notes.size(), 1u) << r.out;
    EXPECT_TRUE(notes.front().starts_with(dir / "back.sim" + ": 256 bytes of the firmware section, sha256 ")) << r.out;
    EXPECT_EQ(results, std::vector<std::string>{"OK"}) << r.out;
    // 256 is two whole blocks, so there is no rounding and the file is exactly the firmware's
    // first 256 bytes.
    EXPECT_EQ(read_file(dir / "back.sim"), firmware.substr(0, 256));
}

struct FailedReadCase {
    const char* name;
    std::vector<std::string> sim_options;
    // Passed to run together with the arguments; it is non-empty only in the StoppedMidRead case.
    std::vector<int> stop_at_looks;
    std::string result; // the result line's start after "PORT: "
    // Searched after "CAUSE : "; for GoneMidRead this is only a prefix, so whatever follows it may
    // vary.
    std::string cause;
};

class FailedFirmwareRead : public BrevoltUpdate, public testing::WithParamInterface<FailedReadCase> {};

// A read that does not come through leaves no file, not even part of one, and says why; an
// earlier file at that name stays as it was.
TEST_P(FailedFirmwareRead, LeavesNoFile)
{
    const FailedReadCase& c = GetParam();
    std::vector<std::string> options{"--load", "4000:" + firmware_file};
    options.insert(options.end(), c.sim_options.begin(), c.sim_options.end());
    // Each case runs twice: first to a name that does not exist yet, then over an existing file
    // with --force.
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "replacing" : "new");
        // A new simulator for each pass, so the first pass's reads do not carry over into the
        // second.
        SimProcess sim(options);
        // Different names keep the first pass's does-not-exist check apart from the file written
        // before the second pass.
        const std::string back = dir / (force ? "earlier.sim" : "new.sim");
        if (force)
            write_file(back, "an earlier backup");
        std::vector<std::string> args{"read-firmware", sim.device(), "--output", back};
        if (force)
            args.push_back("--force");
        const Outcome r = run(args, c.stop_at_looks);
        EXPECT_EQ(r.status, Exit_Device_Failed) << r.out << r.err;
        EXPECT_NE(r.out.find(sim.device() + ": " + c.result), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(sim.device() + ": CAUSE : " + c.cause), std::string::npos) << r.out;
        if (force)
            EXPECT_EQ(read_file(back), "an earlier backup");
        else
            EXPECT_FALSE(fs::exists(back));
        // The new pass expects 2 entries (the project and fw.sim) and the replacing pass expects 3
        // (with earlier.sim); any leftover temporary file raises the count.
        EXPECT_EQ(names_in(dir.path()).size(), force ? 3u : 2u) << "a partial file was left"; // the project, fw.sim
    }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, FailedFirmwareRead,
    testing::Values(
        FailedReadCase{"Protected", {"--marker", "00000000"}, {}, "RESULT : FAILED (INIT : PROTECTION)", "protected"},
        FailedReadCase{"GoneMidRead", {"--drop-after", "20"}, {}, "RESULT : FAILED (FIRMWARE : Error)", "no-answer: "},
        FailedReadCase{"StoppedMidRead", {}, {5}, "RESULT : INTERRUPTED (stopped while reading)", "interrupted"}),
    [](const testing::TestParamInfo<FailedReadCase>& info) { return std::string(info.param.name); });

} // namespace
