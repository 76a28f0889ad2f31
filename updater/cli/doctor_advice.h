#pragma once

#include "updater/cli/doctor.h"

#include <string>
#include <vector>

// What to do about what was found, each a sentence or two and the commands to run; empty when
// there is nothing to do.
std::vector<std::string> doctor_advice(const PortFindings& f);

// A time as the doctor prints it ("23.7 ms") and a ratio ("1.02").
std::string ms_text(double ms);
std::string ratio_text(double ratio);
