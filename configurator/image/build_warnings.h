#pragma once

#include <optional>
#include <string>
#include <vector>

class BankImageBuilder;

// What a build of the project in project_dir compiled that nobody chose, one line each, as
// "brevolt-image build" prints them after "brevolt-image: warning: " and "Update Device" shows
// them before the wizard: a file the tool reads none of (every value at its default), a value
// out of its editor's range (cut to its field in the image), a list index that selects no
// item, and a CAN identifier that two PDOs share. `built` is the builder that has just built
// the project. The image holds what the files hold; these change neither it nor the build.
std::vector<std::string> build_warnings(const std::string& project_dir, const BankImageBuilder& built);

// What "Update Device" asks before the wizard, with the warnings in the words of
// build_warnings, after image_path was written; nothing when there are none.
std::optional<std::string> build_warnings_question(const std::vector<std::string>& warnings,
                                                   const std::string& image_path);
