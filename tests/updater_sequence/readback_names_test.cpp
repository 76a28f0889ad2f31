/*
 * Checks the time stamp used in read-back names and where those names lie: a firmware read-back is
 * USB plus the stamp in the written file's folder, a project read-back is the written file's path
 * plus ParGen_ and the stamp.
 */
#include "updater/sequence/readback_names.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

TEST(ReadBackNames, StampHasNoLeadingZerosOrSeparators)
{
    // The stamp is taken in the process's zone, so TZ is set to UTC to match timegm.
    setenv("TZ", "UTC", 1);
    tzset();
    // 2026-03-05 07:08:09.045 UTC
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 8;
    t.tm_sec = 9;
    const auto when = std::chrono::system_clock::from_time_t(timegm(&t)) + std::chrono::milliseconds(45);
    EXPECT_EQ(time_stamp(when),
              "2026357894"
              "5");
}

TEST(ReadBackNames, FilesLieBesideWhatWasWritten)
{
    EXPECT_EQ(firmware_readback_name("/opt/kx/MASTER/sim73914.sim", "123"), "/opt/kx/MASTER/USB123.b79");
    EXPECT_EQ(firmware_readback_name("sim73914.sim", "123"), "USB123.b79");
    EXPECT_EQ(project_readback_name("/p/bin/bank.bin", "123"), "/p/bin/bank.binParGen_123.b79");
}

} // namespace
