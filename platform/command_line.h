#pragma once

#include <string>
#include <string_view>
#include <vector>

// Splits a raw command line into arguments: characters 1 to 32 separate them; a double quote
// opens a stretch that runs to the next one (or the end) in which separators are ordinary
// characters; the quotes are dropped and touching stretches join; there is no escape
// character; pairs of double quotes at the start of an argument are skipped. The first
// argument is whatever comes first (a program's own path, when the line holds one).
std::vector<std::string> split_command_line(std::string_view raw);
