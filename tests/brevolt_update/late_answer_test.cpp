/*
 * Checks that doctor, flash and read-config each tell a device that answers after the link's 500
 * ms bound from one that never answers, running the real program against simulators started with
 * --latency 600 or --silent. Each Unanswered row gives the command, the simulator's options, and
 * the phrases the combined standard output and error must and must not hold. The Unanswering
 * fixture builds each command's arguments in its own temporary directory. Every run must fail and
 * leave no write in the simulator's log.
 */
#include "tests/brevolt_update/program.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A device that does not answer within the link's bound, and what each command must tell of it.
struct Unanswered {
    const char* name;
    const char* command; // doctor, flash or read-config
    std::vector<std::string> sim; // the simulator's options
    std::vector<std::string> says;
    std::vector<std::string> never;
    // Lets gtest print a failing parameter by its name.
    friend void PrintTo(const Unanswered& u, std::ostream* os) { *os << u.name; }
};

// Shared by the flash and read-config rows; the doctor rows list their own phrases, adding the
// advice each case gets.
const std::vector<std::string> late_says{"late-answer: ", "answered the marker read, but later than the 500 ms"};
const std::vector<std::string> late_never{"check that it is powered"};
const std::vector<std::string> silent_says{"no-answer: ", "check that it is powered"};
const std::vector<std::string> silent_never{"late-answer", "come late"};

class Unanswering : public testing::TestWithParam<Unanswered> {
protected:
    TempDir dir;

    // flash gets a firmware file and a project with bin/bank.bin, so the command has what it needs
    // to run; read-config gets a project path; doctor gets only the port.
    std::vector<std::string> arguments(const std::string& port)
    {
        const std::string command = GetParam().command;
        if (command == "flash") {
            const std::string project = dir / "P";
            std::filesystem::create_directories(project + "/bin");
            // The length is given so that the zero bytes in the literal are kept.
            write_file(project + "/bin/bank.bin", std::string("\x0c\0\0\0\x0c\0\0\0\x0c\0\0\0", 12));
            write_file(dir / "fw.sim", pattern(1024));
            return {"flash", port, "--firmware", dir / "fw.sim", "--project", project};
        }
        if (command == "read-config")
            return {"read-config", port, "--project", dir / "Back"};
        return {command, port};
    }
};

// As the real program, with its own clock: the answer comes when the device gives it.
TEST_P(Unanswering, TellsALateDeviceFromASilentOne)
{
    SimProcess sim(GetParam().sim);
    Program p(arguments(sim.device()));
    const ProgramEnd f = p.finish();
    // Output and error are joined, so a phrase passes whichever stream carries it.
    const std::string told = f.out + f.err;
    EXPECT_NE(f.status, 0) << told;
    for (const std::string& part : GetParam().says)
        EXPECT_TRUE(has(told, part)) << part << " not in:\n" << told;
    for (const std::string& part : GetParam().never)
        EXPECT_FALSE(has(told, part)) << part << " in:\n" << told;
    // A device that was never checked must not be written to, whether it was late or silent.
    EXPECT_EQ(sim.log().find(": write #"), std::string::npos) << "nothing may be written to a device not checked";
}

// The late rows use 600 ms, above the 500 ms bound the late-answer text names.
INSTANTIATE_TEST_SUITE_P(
    Devices, Unanswering,
    testing::Values(
        Unanswered{.name = "DoctorAnsweringAfter600ms",
                   .command = "doctor",
                   .sim = {"--latency", "600"},
                   .says = {"cause: late-answer: ", "answered the marker read, but later than the 500 ms",
                            "advice: The device answers, so it is powered and in boot mode"},
                   .never = {"check that it is powered", "Put the converter in boot mode"}},
        Unanswered{.name = "DoctorSilent",
                   .command = "doctor",
                   .sim = {"--silent"},
                   .says = {"cause: no-answer: ", "check that it is powered", "advice: Put the converter in boot mode"},
                   .never = silent_never},
        Unanswered{.name = "FlashAnsweringAfter600ms",
                   .command = "flash",
                   .sim = {"--latency", "600"},
                   .says = late_says,
                   .never = late_never},
        Unanswered{
            .name = "FlashSilent", .command = "flash", .sim = {"--silent"}, .says = silent_says, .never = silent_never},
        Unanswered{.name = "ReadConfigAnsweringAfter600ms",
                   .command = "read-config",
                   .sim = {"--latency", "600"},
                   .says = late_says,
                   .never = late_never},
        Unanswered{.name = "ReadConfigSilent",
                   .command = "read-config",
                   .sim = {"--silent"},
                   .says = silent_says,
                   .never = silent_never}),
    [](const testing::TestParamInfo<Unanswered>& info) { return std::string(info.param.name); });

} // namespace
