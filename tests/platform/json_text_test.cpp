/*
 * Checks that iso_time writes a system_clock time point as UTC, with three-digit milliseconds and
 * a trailing Z, for a leap day and for a time before the 1970 epoch.
 */
#include "platform/json_text.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono;

TEST(IsoTime, WritesUtcToTheMillisecond)
{
    const sys_days day = year{2026} / December / 16;
    EXPECT_EQ(iso_time(day + hours{4} + minutes{5} + seconds{6} + milliseconds{7}), "2026-12-16T04:05:06.007Z");
    EXPECT_EQ(
        iso_time(sys_days{year{2024} / February / 29} + hours{23} + minutes{59} + seconds{59} + milliseconds{999}),
        "2024-02-29T23:59:59.999Z");
    // Before 1970 the milliseconds still count forwards within their second.
    EXPECT_EQ(
        iso_time(sys_days{year{1969} / December / 31} + hours{23} + minutes{59} + seconds{59} + milliseconds{250}),
        "1969-12-31T23:59:59.250Z");
}
