#pragma once

#include <string>
#include <string_view>

// A name as it reads with the case of its letters set aside, for telling whether two names
// would look alike: each letter of the UTF-8 text is put in upper case by the Unicode tables
// ("ärger" and "ÄRGER" give the same text, as "Line" and "LINE" do). Bytes that are not UTF-8
// are kept as they stand.
std::string case_folded(std::string_view utf8);
