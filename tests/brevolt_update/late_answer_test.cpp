#include "tests/brevolt_update/program.h"
#include "tests/support/sim_process.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A device that does not answer within the link's bound, and what the doctor must tell of it.
struct Unanswered {
    const char* name;
    std::vector<std::string> sim; // the simulator's options
    std::vector<std::string> says;
    std::vector<std::string> never;
    friend void PrintTo(const Unanswered& u, std::ostream* os) { *os << u.name; }
};

class DoctorUnanswered : public testing::TestWithParam<Unanswered> {};

// As the real program, with its own clock: the answer comes when the device gives it.
TEST_P(DoctorUnanswered, TellsALateDeviceFromASilentOne)
{
    SimProcess sim(GetParam().sim);
    Program p({"doctor", sim.device()});
    const Finished f = p.finish();
    EXPECT_EQ(f.status, 1) << f.out << f.err;
    for (const std::string& part : GetParam().says)
        EXPECT_TRUE(has(f.out, part)) << part << " not in:\n" << f.out;
    for (const std::string& part : GetParam().never)
        EXPECT_FALSE(has(f.out, part)) << part << " in:\n" << f.out;
}

INSTANTIATE_TEST_SUITE_P(
    Devices, DoctorUnanswered,
    testing::Values(Unanswered{.name = "AnsweringAfter600ms",
                               .sim = {"--latency", "600"},
                               .says = {"cause: late-answer: ", "answered the marker read, but later than the 500 ms",
                                        "advice: The device answers, so it is powered and in boot mode"},
                               .never = {"check that it is powered", "Put the converter in boot mode"}},
                    Unanswered{.name = "Silent",
                               .sim = {"--silent"},
                               .says = {"cause: no-answer: ", "check that it is powered",
                                        "advice: Put the converter in boot mode"},
                               .never = {"late-answer", "come late"}}),
    [](const testing::TestParamInfo<Unanswered>& info) { return std::string(info.param.name); });

} // namespace
