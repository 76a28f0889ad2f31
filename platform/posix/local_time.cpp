/*
 * Formats a time point as local hours, minutes and seconds, for example 09:05:07, or as dashes
 * when the conversion fails.
 */
#include "platform/local_time.h"

#include <cstdio>
#include <ctime>

std::string local_clock_text(std::chrono::system_clock::time_point when)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    if (!::localtime_r(&t, &local))
        return "--:--:--";
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}
