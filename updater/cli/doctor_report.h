#pragma once

#include "updater/cli/command.h"
#include "updater/cli/doctor.h"

#include <iosfwd>
#include <string>
#include <vector>

// One port's block of lines, and its JSON object on one line; each ends with a line end.
std::string doctor_text(const PortFindings& f);
std::string doctor_json(const PortFindings& f);

// What brevolt-update doctor is asked.
struct DoctorOptions {
    std::vector<std::string> ports;
    bool json = false;
    std::string trace; // --trace FILE, empty when not asked
};

// brevolt-update doctor PORT...: each port's block (or JSON line) as soon as it is examined.
// Returns the exit status: 0 when every port answered every marker read, else 1.
int run_doctor(const std::vector<std::string>& ports, bool json, std::ostream& out, const DoctorSettings& settings);

// The doctor command: run_doctor on the ports given, stopped by the user's first stop request.
Command doctor_command();
