#include "project/project_layout.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_bytes.h"
#include "tests/updater_auto/fake_view.h"
#include "updater/sequence/auto_update.h"
#include "updater/sequence/status_lines.h"
#include "updater/transfer/tarm_ser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t firmware_base = 0x4000;
constexpr std::size_t project_base = 0x24000;

// One run of the sequence with a window stand-in, its status lines kept.
struct SequenceRun {
    explicit SequenceRun(const UpdateOptions& options, bool real_time = true)
        : lines(out), sequence(options, view, &lines)
    {
        view.sequence = &sequence;
        if (!real_time)
            sequence.pause = [](std::chrono::milliseconds d) { AutoUpdate::sleep(d / 10); };
        sequence.Auto_Update();
    }
    FakeView view;
    std::ostringstream out;
    StatusLines lines;
    AutoUpdate sequence;
};

// What a run asks for and what the device does; what the labels and the device show after.
struct Scenario {
    std::string name;
    std::vector<std::string> writes{}; // arguments 2 to 5
    std::vector<std::string> sim_options{};
    std::size_t firmware_size = 1000;
    std::size_t image_size = 30;
    bool firmware_present = true;
    bool project_present = true;
    bool port_exists = true;
    // The sequence's pauses take their real time; otherwise a tenth of it, which changes nothing
    // for a device that answers at once.
    bool real_time = false;
    FakeView::Texts final{};
    int resets = 0;
    bool firmware_in_device = false;
    bool project_in_device = false;
    bool result_ok = false;
    // What the sequence found wrong with a file it would not take.
    std::string file_problem{};
    friend void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }
};

class Sequence : public ::testing::TestWithParam<Scenario> {};

TEST_P(Sequence, EndsWithTheLabelsAndTheDeviceAsExpected)
{
    const Scenario& s = GetParam();
    TempDir dir;
    fs::create_directories(dir / "MASTER");
    fs::create_directories(dir / "P/bin");
    const std::string firmware = pattern(s.firmware_size, 7);
    const std::string image = pattern(s.image_size, 99);
    if (s.firmware_present)
        write_file(dir / "MASTER/sim73914.sim", firmware);
    if (s.project_present)
        write_file(dir / "P/bin/bank.bin", image);

    std::unique_ptr<SimProcess> sim;
    std::string port = "/dev/kx73914-no-such-port";
    if (s.port_exists) {
        sim = std::make_unique<SimProcess>(s.sim_options);
        port = sim->device();
    }

    std::vector<std::string> args{port};
    args.insert(args.end(), s.writes.begin(), s.writes.end());
    args.push_back(dir / "MASTER/sim73914.sim");
    args.push_back(dir / "P/bin/");
    SequenceRun run(read_update_options(args), s.real_time);
    const FakeView& view = run.view;
    const std::ostringstream& out = run.out;
    AutoUpdate& sequence = run.sequence;

    EXPECT_EQ(view.last(), s.final);
    EXPECT_EQ(sequence.resets(), s.resets);
    EXPECT_EQ(sequence.succeeded(), s.result_ok);
    EXPECT_NE(out.str().find(s.result_ok ? "RESULT : OK\n" : "RESULT : FAILED\n"), std::string::npos) << out.str();
    EXPECT_EQ(view.port, port); // the port box shows the port
    EXPECT_EQ(sequence.failure().file_problem, s.file_problem);

    // No read-back file is ever left behind.
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
        EXPECT_NE(e.path().extension(), ".b79") << e.path();

    if (sim) {
        if (sequence.session())
            sequence.session()->stop(); // the port is released before the dump is read
        const std::string memory = sim->memory();
        ASSERT_EQ(memory.size(), 256u * 1024u);
        EXPECT_EQ(memory.substr(firmware_base, firmware.size()) == firmware, s.firmware_in_device);
        EXPECT_EQ(memory.substr(project_base, image.size()) == image, s.project_in_device);
    }
}

const std::vector<std::string> everything{"FW", "FR", "PW", "PR"};

const std::vector<Scenario> runs{
    {.name = "everything_passes",
     .writes = everything,
     .final = {"OK", "OK", "OK"},
     .resets = 1,
     .firmware_in_device = true,
     .project_in_device = true,
     .result_ok = true},
    {.name = "firmware_only",
     .writes = {"FW", "NO", "NO", "NO"},
     .final = {"OK", "OK", "Not Used"},
     .firmware_in_device = true,
     .result_ok = true},
    {.name = "project_only_without_read_back",
     .writes = {"NO", "FR", "PW", "NO"},
     .final = {"OK", "Not Used", "OK"},
     .resets = 1,
     .project_in_device = true,
     .result_ok = true},
    // A device that takes its time over every answer (and so over the marker) is still a
    // healthy device.
    {.name = "device_slow_to_answer",
     .writes = everything,
     .sim_options = {"--latency", "60"},
     .real_time = true,
     .final = {"OK", "OK", "OK"},
     .resets = 1,
     .firmware_in_device = true,
     .project_in_device = true,
     .result_ok = true},
    {.name = "port_not_opened",
     .writes = everything,
     .port_exists = false,
     .final = {"Device Not Found", "Waiting...", "Waiting..."}},
    {.name = "blank_marker",
     .writes = everything,
     .sim_options = {"--marker", "FFFFFFFF"},
     .final = {"PROTECTION", "PROTECTION", "PROTECTION"}},
    {.name = "cleared_marker",
     .writes = everything,
     .sim_options = {"--marker", "00000000"},
     .final = {"PROTECTION", "PROTECTION", "PROTECTION"}},
    {.name = "silent_device",
     .writes = everything,
     .sim_options = {"--silent"},
     .real_time = true,
     .final = {"PROTECTION", "PROTECTION", "PROTECTION"}},
    {.name = "firmware_file_missing",
     .writes = everything,
     .firmware_present = false,
     .final = {"OK", "File Firmware not found", "Waiting..."},
     .resets = 1},
    {.name = "firmware_never_acknowledged",
     .writes = everything,
     .sim_options = {"--no-ack", "every"},
     .final = {"OK", "Error", "Waiting..."},
     .resets = 1},
    {.name = "firmware_read_back_fails",
     .writes = everything,
     .sim_options = {"--bad-checksum", "from:2"},
     .final = {"OK", "Error", "Waiting..."},
     .resets = 1,
     .firmware_in_device = true},
    {.name = "firmware_read_back_differs",
     .writes = everything,
     .sim_options = {"--flip", "0x4005"},
     .final = {"OK", "Error After Read", "Waiting..."},
     .resets = 1,
     .firmware_in_device = true},
    {.name = "project_file_missing",
     .writes = {"NO", "NO", "PW", "PR"},
     .project_present = false,
     .final = {"OK", "Not Used", "File Project not found"},
     .resets = 1},
    {.name = "project_read_back_differs",
     .writes = everything,
     .sim_options = {"--flip", "0x24001"},
     .final = {"OK", "OK", "Error After Read"},
     .firmware_in_device = true,
     .project_in_device = true},
    {.name = "project_read_back_fails",
     .writes = {"FW", "NO", "PW", "PR"},
     .sim_options = {"--bad-checksum", "from:2"},
     .final = {"OK", "OK", "Error"},
     .firmware_in_device = true,
     .project_in_device = true},
    // Nothing is written from an empty file, nor past the end of a section.
    {.name = "firmware_file_empty",
     .writes = everything,
     .firmware_size = 0,
     .final = {"OK", "Error", "Waiting..."},
     .resets = 1,
     .firmware_in_device = true /* nothing to find */,
     .file_problem = "is empty"},
    {.name = "project_larger_than_its_section",
     .writes = {"NO", "NO", "PW", "PR"},
     .image_size = 0x4001,
     .final = {"OK", "Not Used", "Error"},
     .file_problem = "is 16385 bytes; the configuration section holds 16384"},
};

std::string scenario_name(const ::testing::TestParamInfo<Scenario>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Runs, Sequence, ::testing::ValuesIn(runs), scenario_name);

// Some of the same runs on a line as slow as a real one: 115200 bit/s both ways, a device that
// takes a few milliseconds of its own, and behind a USB serial adapter that hands the answers
// over every 16 ms. An instant line hides timing faults: a marker check that judged too early
// rejected every healthy device.
std::vector<Scenario> at_line_speed(bool usb_adapter)
{
    std::vector<Scenario> rows;
    for (const Scenario& s : runs) {
        if (s.name != "everything_passes" && s.name != "silent_device" && s.name != "firmware_read_back_differs"
            && s.name != "project_read_back_fails")
            continue;
        Scenario row = s;
        row.real_time = true;
        row.sim_options.insert(row.sim_options.end(), {"--baud", "115200", "--latency", "5"});
        if (usb_adapter)
            row.sim_options.insert(row.sim_options.end(), {"--usb-latency", "16"});
        rows.push_back(row);
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Line115200, Sequence, ::testing::ValuesIn(at_line_speed(false)), scenario_name);
INSTANTIATE_TEST_SUITE_P(Line115200BehindUsbAdapter, Sequence, ::testing::ValuesIn(at_line_speed(true)), scenario_name);

TEST(SequenceProgress, LabelsPassThroughEveryStageInOrder)
{
    TempDir dir;
    fs::create_directories(dir / "bin");
    write_file(dir / "fw.sim", pattern(8 * 1024, 3)); // long enough for several progress ticks
    write_file(dir / "bin/bank.bin", pattern(24, 5));
    SimProcess sim;

    SequenceRun run(read_update_options({sim.device(), "FW", "FR", "PW", "PR", dir / "fw.sim", dir / "bin/"}), false);
    const FakeView& view = run.view;
    const std::ostringstream& out = run.out;

    const std::vector<FakeView::Texts> expected{
        {"Waiting...", "Waiting...", "Waiting..."},
        {"OK", "Waiting...", "Waiting..."},
        {"OK", "Write in Progress...", "Waiting..."},
        {"OK", "Read in Progress...", "Waiting..."},
        {"OK", "OK", "Waiting..."},
        {"OK", "OK", "Write in Progress..."},
        {"OK", "OK", "Read in Progress..."},
        {"OK", "OK", "OK"},
    };
    EXPECT_EQ(view.shown, expected);
    EXPECT_EQ(out.str(),
              "INIT : Waiting...\nFIRMWARE : Waiting...\nPROJECT : Waiting...\n"
              "INIT : OK\nFIRMWARE : Write in Progress...\nFIRMWARE : Read in Progress...\n"
              "FIRMWARE : OK\nPROJECT : Write in Progress...\nPROJECT : Read in Progress...\n"
              "PROJECT : OK\nRESULT : OK\n");

    // The bar rose during the firmware transfers and never went past full.
    int highest = 0;
    for (int p : view.progress) {
        EXPECT_GE(p, 0);
        EXPECT_LE(p, 100);
        highest = std::max(highest, p);
    }
    EXPECT_GT(highest, 0);
}

// Bytes given to the sequence are what each section is written from and compared with; the
// paths of its options are never read (here nothing stands there).
struct GivenBytesCase {
    const char* name;
    std::vector<std::string> sim_options;
    FakeView::Texts final;
    bool result_ok;
    friend void PrintTo(const GivenBytesCase& c, std::ostream* os) { *os << c.name; }
};

class GivenBytes : public ::testing::TestWithParam<GivenBytesCase> {};

TEST_P(GivenBytes, AreWrittenAndComparedWithoutAFile)
{
    TempDir dir;
    const std::string firmware = pattern(1000, 3);
    const std::string image = pattern(30, 5);
    const std::vector<std::uint8_t> firmware_bytes(firmware.begin(), firmware.end());
    const std::vector<std::uint8_t> image_bytes(image.begin(), image.end());
    SimProcess sim(GetParam().sim_options);
    FakeView view;
    std::ostringstream out;
    StatusLines lines(out);
    AutoUpdate sequence(
        read_update_options({sim.device(), "FW", "FR", "PW", "PR", dir / "no-firmware.sim", dir / "no-bin/"}), view,
        &lines);
    view.sequence = &sequence;
    sequence.pause = [](std::chrono::milliseconds d) { AutoUpdate::sleep(d / 10); };
    sequence.give_bytes(Firmware_Section.number, firmware_bytes);
    sequence.give_bytes(Configuration_Section.number, image_bytes);
    sequence.Auto_Update();

    EXPECT_EQ(view.last(), GetParam().final);
    EXPECT_EQ(sequence.succeeded(), GetParam().result_ok) << out.str();
    const std::string memory = sim.memory();
    EXPECT_EQ(memory.substr(firmware_base, firmware.size()), firmware);
    if (GetParam().result_ok) {
        EXPECT_EQ(memory.substr(project_base, image.size()), image);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, GivenBytes,
    ::testing::Values(GivenBytesCase{"DeviceKeepsThem", {}, {"OK", "OK", "OK"}, true},
                      // The device answers the read-back with a byte changed: compared with the
                      // given bytes, it differs.
                      GivenBytesCase{
                          "ReadBackDiffers", {"--flip", "0x4010"}, {"OK", "Error After Read", "Waiting..."}, false}),
    [](const ::testing::TestParamInfo<GivenBytesCase>& info) { return std::string(info.param.name); });

} // namespace
