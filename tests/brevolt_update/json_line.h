#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>

// One flat JSON object as brevolt-update prints it: string, integer and null values. A strict
// reader, so that a line a script could not parse fails the test.
using JsonValue = std::variant<std::nullptr_t, std::string, long long>;
using JsonObject = std::map<std::string, JsonValue>;

// Nothing when the line is not exactly one such object.
std::optional<JsonObject> parse_json_line(const std::string& line);
