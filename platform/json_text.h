#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A text as a JSON string, quotes included. Bytes that are not valid UTF-8 (a port or a path
// may hold any bytes) become U+FFFD, so the result is always valid JSON.
std::string json_string(const std::string& text);

// A JSON array of values that are JSON already, in their order.
std::string json_array(const std::vector<std::string>& values);

// One JSON object written field by field, in the order added.
class JsonFields {
public:
    JsonFields& text(const std::string& key, const std::string& value);
    // A string, or null when there is none.
    JsonFields& text_or_null(const std::string& key, const std::optional<std::string>& value);
    JsonFields& number(const std::string& key, double value);
    JsonFields& integer(const std::string& key, std::int64_t value);
    JsonFields& null(const std::string& key);
    // A value that is JSON already (an object or an array).
    JsonFields& raw(const std::string& key, const std::string& json);
    std::string str() const { return "{" + body_ + "}"; }

private:
    void key(const std::string& name);
    std::string body_;
};

// A point in time as ISO 8601 in UTC with milliseconds: 2026-12-15T09:30:05.123Z.
std::string iso_time(std::chrono::system_clock::time_point when);
