#pragma once

#include <optional>
#include <string>
#include <string_view>

// What Windows refuses in a file's or folder's name, as a rule for a message that starts "a name"
// ("a name holds no ':', ..."); nothing when Windows takes the name. The characters \ : * ? < > | and control
// characters, the names Windows keeps for devices (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9,
// with any extension and in any case), and a trailing dot or blank, which Windows drops.
std::optional<std::string> windows_name_rule_broken(std::string_view name);

// The rule of this system's own that a folder's name breaks: Windows's on Windows; nothing on
// Linux, where only '/' (which the callers refuse themselves) cannot stand in a name.
std::optional<std::string> folder_name_rule_broken(std::string_view name);
