#include "tests/brevolt_update/update_fixture.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

#include <sys/mount.h>

namespace {

using namespace update_fixture;

// The most entries a configuration section holds: 5457 after its 12-byte header.
constexpr std::size_t Section_Entries = (16384 - 12) / 3;

// A device image that fills the configuration section with receive entries of its own, none of
// them the project's, and no parameter block: every row differs.
std::string full_section_image()
{
    const std::size_t end = 12 + 3 * Section_Entries;
    const char end_low = static_cast<char>(end & 0xFF), end_high = static_cast<char>(end >> 8);
    std::string image{12, 0, 0, 0, end_low, end_high, 0, 0, end_low, end_high, 0, 0};
    for (std::size_t i = 0; i < Section_Entries; ++i)
        image += std::string{static_cast<char>(0xFF), 0x07, 1};
    return image;
}

// A file system of its own of a given size, so that the disk is full where a test says.
class SmallFileSystem {
public:
    SmallFileSystem(const std::string& at, const std::string& size) : at_(at)
    {
        std::filesystem::create_directory(at);
        if (::mount("tmpfs", at.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0)
            why_not_ = std::strerror(errno);
    }
    ~SmallFileSystem()
    {
        if (why_not_.empty())
            ::umount(at_.c_str());
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    // Empty when mounted.
    const std::string& why_not() const { return why_not_; }

private:
    std::string at_;
    std::string why_not_;
};

struct RoomCase {
    const char* name;
    const char* file_system_size;
    // The report cannot have the room it may need there: the run is refused before any device.
    bool refused;
    friend void PrintTo(const RoomCase& c, std::ostream* os) { *os << c.name; }
};

class ReportRoom : public BrevoltUpdate, public ::testing::WithParamInterface<RoomCase> {};

// A verify that names thousands of differences writes a report of some 700 kB: the room for it
// is taken before the device is touched, or the run does not begin.
TEST_P(ReportRoom, IsTakenForTheLargestRecordBeforeAnyDevice)
{
    SmallFileSystem disk(dir / "disk", GetParam().file_system_size);
    if (!disk.why_not().empty())
        GTEST_SKIP() << "no file system of a set size can be mounted here: " << disk.why_not();
    write_file(dir / "device.bin", full_section_image());
    SimProcess sim({"--load", "24000:" + (dir / "device.bin")});
    const std::string report = dir / "disk/report.json";

    const Outcome r = run({"verify", sim.device(), "--no-firmware", "--project", project, "--report", report});

    if (GetParam().refused) {
        EXPECT_EQ(r.status, Exit_Usage) << r.out << r.err;
        EXPECT_NE(r.err.find("the report " + report + " cannot be written there: No space left on device"),
                  std::string::npos)
            << r.err;
        EXPECT_FALSE(std::filesystem::exists(report));
        EXPECT_EQ(sim.log().find(": read #"), std::string::npos) << sim.log(); // not even the marker
        return;
    }
    EXPECT_EQ(r.status, Exit_Device_Failed) << r.out << r.err;
    EXPECT_EQ(r.err.find("could not be written"), std::string::npos) << r.err;
    const nlohmann::json root = nlohmann::json::parse(read_file(report), nullptr, false);
    ASSERT_TRUE(root.is_object());
    // The parameters only in the project, each row of the device's table, the project's one
    // transmit row.
    EXPECT_EQ(root["devices"][0]["differences"].size(), Section_Entries + 2);
    EXPECT_GT(std::filesystem::file_size(report), 256u * 1024);
}

INSTANTIATE_TEST_SUITE_P(Disks, ReportRoom,
                         ::testing::Values(RoomCase{"full_before_the_largest_record", "256k", true},
                                           RoomCase{"room_for_the_largest_record", "4m", false}),
                         [](const ::testing::TestParamInfo<RoomCase>& info) { return std::string(info.param.name); });

} // namespace
