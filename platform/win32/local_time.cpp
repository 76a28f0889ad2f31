/*
 * Formats a time point as the local wall-clock time HH:MM:SS.
 */
#include "platform/local_time.h"

#include <cstdint>
#include <cstdio>

#include <windows.h>

std::string local_clock_text(std::chrono::system_clock::time_point when)
{
    // FILETIME counts 100 ns steps from 1601; the system clock counts from 1970.
    constexpr std::uint64_t epoch_1970 = 116444736000000000ULL;
    // Ticks of 100 ns since 1970. The epoch at 1970 gives 0 ticks, so since_1601 equals
    // epoch_1970.
    const auto steps = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(
                           when.time_since_epoch())
                           .count();
    const std::uint64_t since_1601 = epoch_1970 + static_cast<std::uint64_t>(steps);
    FILETIME utc;
    // FILETIME holds the 64-bit count as two 32-bit halves.
    utc.dwLowDateTime = static_cast<DWORD>(since_1601 & 0xFFFFFFFFu);
    utc.dwHighDateTime = static_cast<DWORD>(since_1601 >> 32);
    SYSTEMTIME universal, local;
    // The nullptr time zone means the current one. Either conversion failing yields the
    // placeholder text instead.
    if (!FileTimeToSystemTime(&utc, &universal) || !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
        return "--:--:--";
    // "HH:MM:SS" plus its terminator needs 9 of the 16 bytes.
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", static_cast<unsigned>(local.wHour),
                  static_cast<unsigned>(local.wMinute), static_cast<unsigned>(local.wSecond));
    return text;
}
