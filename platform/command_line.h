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

// The command line Windows hands a program whose arguments are args (the program's name first):
// each argument as the C runtime and CommandLineToArgvW read it back unchanged, quoted where it
// is empty or holds a blank, a tab, a line break or a '"', its backslashes doubled where they
// stand before a '"'.
std::string windows_command_line(const std::vector<std::string>& args);
