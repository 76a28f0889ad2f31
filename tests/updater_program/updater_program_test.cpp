#include "platform/serial/serial_port.h"
#include "tests/support/child_process.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_bytes.h"
#include "tests/updater_program/updater_process.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Bounds that only stop a hang: an update of these small files takes a few seconds, and the
// program ends within moments of being told to.
constexpr auto run_bound = std::chrono::seconds(90);
constexpr auto close_bound = std::chrono::seconds(15);

constexpr std::size_t firmware_address = 0x4000;
constexpr std::size_t project_address = 0x24000;

// A firmware file and a project's bin folder with its image.
struct UpdateFiles {
    TempDir dir;
    std::string firmware = pattern(3000, 13);
    std::string image = pattern(45, 7);
    UpdateFiles()
    {
        fs::create_directories(dir / "bin");
        write_file(firmware_path(), firmware);
        write_file(dir / "bin/bank.bin", image);
    }
    std::string firmware_path() const { return dir / "sim73914.sim"; }
    std::string bin_folder() const { return dir / "bin/"; }
    // Files in the folder or its bin folder besides the firmware and the image.
    std::vector<std::string> strays() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && name != "sim73914.sim" && name != "bank.bin" && name != "window.png")
                found.push_back(name);
        }
        return found;
    }
};

std::size_t pixels_of(const QImage& image, QColor colour)
{
    std::size_t n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour ? 1 : 0;
    }
    return n;
}

const QColor lime(0, 255, 0), red(255, 0, 0);

TEST(UpdaterProgram, FullUpdatePrintsTheStatusLinesInOrderAndWritesTheDevice)
{
    UpdateFiles files;
    SimProcess sim;
    UpdaterProcess updater({sim.device(), "FW", "FR", "PW", "PR", files.firmware_path(), files.bin_folder()});

    updater.read_until("RESULT : ", run_bound);
    updater.send(SIGTERM);
    EXPECT_EQ(updater.wait_for_exit(close_bound), 0) << updater.errors();
    EXPECT_EQ(updater.output(),
              "INIT : Waiting...\n"
              "FIRMWARE : Waiting...\n"
              "PROJECT : Waiting...\n"
              "INIT : OK\n"
              "FIRMWARE : Write in Progress...\n"
              "FIRMWARE : Read in Progress...\n"
              "FIRMWARE : OK\n"
              "PROJECT : Write in Progress...\n"
              "PROJECT : Read in Progress...\n"
              "PROJECT : OK\n"
              "RESULT : OK\n");

    const std::string memory = sim.memory();
    ASSERT_EQ(memory.size(), 256u * 1024u);
    EXPECT_EQ(memory.substr(firmware_address, files.firmware.size()), files.firmware);
    EXPECT_EQ(memory.substr(project_address, files.image.size()), files.image);
    EXPECT_TRUE(files.strays().empty()) << files.strays().front(); // the read-back files are gone
}

// Firmware and project in folders the user may not write (an installed package, a CI
// artefact): the read-backs go where the user may write, and nothing is left anywhere.
TEST(UpdaterProgram, ReadOnlyFoldersAreUpdatedAndReadBack)
{
    UpdateFiles files;
    SimProcess sim;
    for (const std::string& path :
         {files.dir.path(), files.dir / "bin", files.firmware_path(), files.dir / "bin/bank.bin"})
        allow_unprivileged_user(path);
    allow_unprivileged_user(sim.device(), true);
    TempDir tmp;
    allow_unprivileged_user(tmp.path(), true);
    UpdaterProcess updater({sim.device(), "FW", "FR", "PW", "PR", files.firmware_path(), files.bin_folder()},
                           {{"TMPDIR", tmp.path()}}, true);

    updater.read_until("RESULT : ", run_bound);
    updater.send(SIGTERM);
    EXPECT_EQ(updater.wait_for_exit(close_bound), 0) << updater.errors();
    EXPECT_NE(updater.output().find("FIRMWARE : OK\n"), std::string::npos) << updater.output();
    EXPECT_NE(updater.output().find("PROJECT : OK\nRESULT : OK\n"), std::string::npos) << updater.output();
    EXPECT_TRUE(files.strays().empty()) << files.strays().front();
    for (const auto& e : fs::recursive_directory_iterator(tmp.path()))
        EXPECT_NE(e.path().extension(), ".b79") << "left behind: " << e.path();
}

// A stop signal closes the window as the close box does, and the program ends normally.
struct CloseCase {
    const char* name;
    friend void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }
    int signal;
    std::vector<std::string> args;
    // Standard output before the signal is sent; empty: the program is up and quiet.
    std::string output;
};

class StopSignal : public testing::TestWithParam<CloseCase> {};

TEST_P(StopSignal, ClosesTheWindowAndTheProgramEndsWithCodeZero)
{
    const CloseCase& c = GetParam();
    UpdaterProcess updater(c.args);
    if (c.output.empty()) {
        ASSERT_TRUE(updater.wait_until_stop_signals_held(close_bound));
    } else {
        updater.read_until("RESULT : ", run_bound);
        ASSERT_EQ(updater.output(), c.output);
    }
    updater.send(c.signal);
    EXPECT_EQ(updater.wait_for_exit(close_bound), 0) << updater.errors();
    EXPECT_EQ(updater.output(), c.output); // nothing more after the result
}

const std::vector<std::string> no_device_args{"/dev/kx73914-no-such-port", "FW", "NO", "NO", "NO", "f", "p/"};
const std::string no_device_output = "INIT : Waiting...\nFIRMWARE : Waiting...\nPROJECT : Not Used\n"
                                     "INIT : Device Not Found\nFIRMWARE : Not done\nRESULT : FAILED\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, StopSignal,
    testing::Values(CloseCase{"TermAfterTheResult", SIGTERM, no_device_args, no_device_output},
                    CloseCase{"IntAfterTheResult", SIGINT, no_device_args, no_device_output},
                    CloseCase{"HupAfterTheResult", SIGHUP, no_device_args, no_device_output},
                    CloseCase{"TermInManualMode", SIGTERM, {}, ""}, CloseCase{"IntInManualMode", SIGINT, {}, ""},
                    CloseCase{"HupInManualMode", SIGHUP, {}, ""},
                    // Arguments without a write: the error box is closed like the window.
                    CloseCase{"TermOnTheErrorBox", SIGTERM, {"/dev/x", "NO", "FR", "NO", "PR", "a", "b/"}, ""}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// Closing while the sequence runs does not cut it short: it runs to its end, then the program
// ends.
TEST(UpdaterProgram, StopSignalDuringTheUpdateLetsItFinish)
{
    UpdateFiles files;
    SimProcess sim;
    UpdaterProcess updater({sim.device(), "FW", "FR", "PW", "PR", files.firmware_path(), files.bin_folder()});

    updater.read_until("INIT : Waiting...\n", run_bound); // the sequence has started
    updater.send(SIGTERM);
    EXPECT_EQ(updater.wait_for_exit(run_bound), 0) << updater.errors();
    const std::string& out = updater.output();
    EXPECT_NE(out.find("FIRMWARE : OK\n"), std::string::npos) << out;
    EXPECT_TRUE(out.ends_with("PROJECT : OK\nRESULT : OK\n")) << out;

    const std::string memory = sim.memory();
    EXPECT_EQ(memory.substr(firmware_address, files.firmware.size()), files.firmware);
    EXPECT_EQ(memory.substr(project_address, files.image.size()), files.image);
    EXPECT_TRUE(files.strays().empty()) << files.strays().front();
}

// A reader of the status lines that goes away (`| head -n 5`) must not cut the update short:
// the device gets both files and no read-back file is left.
TEST(UpdaterProgram, ClosedOutputPipeDoesNotInterruptTheUpdate)
{
    UpdateFiles files;
    SimProcess sim;
    UpdaterProcess updater({sim.device(), "FW", "FR", "PW", "PR", files.firmware_path(), files.bin_folder()});

    updater.read_until("FIRMWARE : Write in Progress...\n", run_bound);
    updater.close_output(); // every status line from here on meets a closed pipe
    updater.send(SIGTERM); // and the window is closed, so the program ends once the sequence has
    EXPECT_EQ(updater.wait_for_exit(run_bound), 0) << updater.errors();

    const std::string memory = sim.memory();
    EXPECT_EQ(memory.substr(firmware_address, files.firmware.size()), files.firmware);
    EXPECT_EQ(memory.substr(project_address, files.image.size()), files.image);
    EXPECT_TRUE(files.strays().empty()) << files.strays().front();
}

// A port that cannot be opened shows "Device Not Found", whatever the reason; the reason, which
// decides the remedy, goes to standard error beside the status lines.
struct PortCase {
    const char* name;
    friend void PrintTo(const PortCase& c, std::ostream* os) { *os << c.name; }
    // The port the updater is given; what must stay alive meanwhile goes into `kept`.
    std::function<std::string(const SimProcess& sim, const TempDir& dir, std::shared_ptr<void>& kept)> port;
    bool unprivileged;
    // After "Ser_73914_Update: cannot open <port>: ".
    std::string reason;
};

class UnopenablePort : public testing::TestWithParam<PortCase> {};

TEST_P(UnopenablePort, IsExplainedOnStandardErrorAndTheLabelsStay)
{
    const PortCase& c = GetParam();
    if (c.unprivileged && geteuid() != 0)
        GTEST_SKIP() << "making a device node of the group dialout needs root";
    TempDir dir;
    allow_unprivileged_user(dir.path());
    SimProcess sim;
    std::shared_ptr<void> kept;
    const std::string port = c.port(sim, dir, kept);
    UpdaterProcess updater({port, "FW", "NO", "NO", "NO", dir / "f", dir / "p/"}, {}, c.unprivileged);
    updater.read_until("RESULT : ", run_bound);
    updater.send(SIGTERM);
    EXPECT_EQ(updater.wait_for_exit(close_bound), 0) << updater.errors();
    EXPECT_EQ(updater.output(), no_device_output);
    EXPECT_NE(updater.errors().find("Ser_73914_Update: cannot open " + port + ": " + c.reason + "\n"),
              std::string::npos)
        << updater.errors();
    EXPECT_EQ(sim.log(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnopenablePort,
    testing::Values(
        PortCase{"Missing",
                 [](const SimProcess&, const TempDir& dir, std::shared_ptr<void>&) { return dir / "ttyUSB9"; }, false,
                 "No such file or directory. The port is not there: check that the adapter is plugged in and the "
                 "port's name is right."},
        PortCase{"HeldByAnotherProgram",
                 [](const SimProcess& sim, const TempDir&, std::shared_ptr<void>& kept) {
                     auto other = std::make_shared<SerialPort>();
                     other->set_device_name(sim.device());
                     other->open();
                     kept = other;
                     return sim.device();
                 },
                 false, "Device or resource busy. Another program is using the port: close it, then try again."},
        // A user outside the group dialout, as a technician's fresh login is.
        PortCase{"NotInTheGroupDialout",
                 [](const SimProcess& sim, const TempDir& dir, std::shared_ptr<void>&) {
                     const std::string node = dir / "ttyKX0";
                     const std::string why = make_dialout_node(sim.device(), node);
                     EXPECT_EQ(why, "");
                     return node;
                 },
                 true,
                 "Permission denied. The port belongs to the group dialout, which this user is not in: run 'sudo "
                 "usermod -aG dialout $USER', then log out and in again."}),
    [](const testing::TestParamInfo<PortCase>& info) { return std::string(info.param.name); });

TEST(UpdaterProgram, ASuccessfulRunWritesNoCause)
{
    UpdateFiles files;
    SimProcess sim;
    UpdaterProcess updater({sim.device(), "FW", "NO", "PW", "NO", files.firmware_path(), files.bin_folder()});
    updater.read_until("RESULT : ", run_bound);
    updater.send(SIGTERM);
    EXPECT_EQ(updater.wait_for_exit(close_bound), 0);
    EXPECT_TRUE(updater.output().ends_with("RESULT : OK\n")) << updater.output();
    EXPECT_EQ(updater.errors().find("Ser_73914_Update: "), std::string::npos) << updater.errors();
}

TEST(UpdaterProgram, AMissingFirmwareFileIsNamedOnStandardError)
{
    UpdateFiles files;
    SimProcess sim;
    const std::string missing = files.dir / "MASTER/sim73914.sim";
    UpdaterProcess updater({sim.device(), "FW", "NO", "PW", "NO", missing, files.bin_folder()});
    updater.read_until("RESULT : ", run_bound);
    updater.send(SIGTERM);
    EXPECT_EQ(updater.wait_for_exit(close_bound), 0);
    EXPECT_NE(updater.output().find("FIRMWARE : File Firmware not found\n"), std::string::npos) << updater.output();
    EXPECT_NE(updater.errors().find("Ser_73914_Update: the firmware file " + missing
                                    + " was not there when its stage began\n"),
              std::string::npos)
        << updater.errors();
}

TEST(UpdaterProgram, PictureOfTheWindowShowsTheFinalLabels)
{
    UpdateFiles files;
    SimProcess sim;
    const std::string picture = files.dir / "window.png";
    UpdaterProcess updater({sim.device(), "FW", "NO", "PW", "NO", files.firmware_path(), files.bin_folder()},
                           {{"SER_73914_SCREENSHOT", picture}});
    updater.read_until("RESULT : ", run_bound);
    updater.send(SIGTERM);
    EXPECT_EQ(updater.wait_for_exit(close_bound), 0);
    EXPECT_TRUE(updater.output().ends_with("RESULT : OK\n")) << updater.output();

    const QImage image(QString::fromStdString(picture));
    ASSERT_FALSE(image.isNull()) << updater.errors();
    // The window, grown below the progress bar by the closing sentence.
    EXPECT_EQ(image.width(), 402);
    EXPECT_GT(image.height(), 162);
    EXPECT_GT(pixels_of(image, lime), 0u); // "OK" on the labels, not the black "Waiting..."
    EXPECT_EQ(pixels_of(image, red), 0u);
    EXPECT_EQ(updater.errors().find("picture"), std::string::npos) << updater.errors();
}

TEST(UpdaterProgram, PictureOfAFailedUpdateShowsItsRedLabel)
{
    TempDir dir;
    const std::string picture = dir / "failed";
    UpdaterProcess updater(no_device_args, {{"SER_73914_SCREENSHOT", picture}});
    updater.read_until("RESULT : ", run_bound);
    updater.send(SIGTERM);
    EXPECT_EQ(updater.wait_for_exit(close_bound), 0);

    const QImage image(QString::fromStdString(picture), "PNG"); // a PNG whatever the name
    ASSERT_FALSE(image.isNull()) << updater.errors();
    EXPECT_GT(pixels_of(image, red), 0u); // "Device Not Found"
    EXPECT_EQ(pixels_of(image, lime), 0u);
}

TEST(UpdaterProgram, PictureThatCannotBeSavedIsReported)
{
    TempDir dir;
    const std::string picture = dir / "no-such-folder/window.png";
    UpdaterProcess updater(no_device_args, {{"SER_73914_SCREENSHOT", picture}});
    updater.read_until("RESULT : ", run_bound);
    updater.send(SIGTERM);
    EXPECT_EQ(updater.wait_for_exit(close_bound), 0);
    EXPECT_NE(updater.errors().find("Ser_73914_Update: cannot save the picture of the window to " + picture + "\n"),
              std::string::npos)
        << updater.errors();
    EXPECT_FALSE(file_exists(picture));
}

TEST(UpdaterProgram, ManualModeTakesNoPicture)
{
    TempDir dir;
    const std::string picture = dir / "window.png";
    UpdaterProcess updater({}, {{"SER_73914_SCREENSHOT", picture}});
    ASSERT_TRUE(updater.wait_until_stop_signals_held(close_bound));
    updater.send(SIGTERM);
    EXPECT_EQ(updater.wait_for_exit(close_bound), 0);
    EXPECT_FALSE(file_exists(picture));
    EXPECT_EQ(updater.output(), "");
}

} // namespace
