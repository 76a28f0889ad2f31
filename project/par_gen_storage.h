#pragma once

#include "project/comm_param_table.h"
#include "project/project_check.h"

#include <string>
#include <vector>

// What the image builder stores from ParGen.xml where it is not what the file says: the
// builder reads each parameter's first element of its exact name and takes what it cannot read
// as a number at the default, so a misspelt or missing element, a word in a check box or a
// number with text after it all end in the image as something nobody wrote.

// Elements of the root that no parameter has (misspelt ones named with the parameter meant),
// elements given again (only the first is read), parameters without their element (stored at
// the default), and check boxes holding anything but 0 or 1 (what the image stores, and what
// the dialog shows). Nothing for a file that cannot be loaded or is read as none of its values:
// those have findings of their own.
std::vector<ProjectFinding> par_gen_element_findings(const std::string& path);

// For a text the image does not store as written, what it stores instead, as a clause to append
// to a finding ("the image stores 44", "the image stores the default, 10"); empty when the image
// stores the number written.
std::string stored_instead(const CommParamRow& row, const std::string& text);
