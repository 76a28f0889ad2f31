#pragma once

#include <iosfwd>

struct CliOptions;
struct RunSettings;
class ConsoleReport;

// Reads the configuration section of the device on the options' one port, after the same
// marker check as flash and verify, and writes what it holds as a project into the options'
// folder. Nothing is written to the device. Reports to report; notes about the project go to
// err, with --quiet too. True when the project was written.
bool read_config(const CliOptions& options, ConsoleReport& report, std::ostream& err, const RunSettings& settings);
