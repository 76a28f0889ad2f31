#pragma once

struct CliOptions;
struct RunSettings;
class ConsoleReport;

// Reads the configuration section of the device on the options' one port and writes what it
// holds as a project into the options' folder. Nothing is written to the device. Reports to
// report; true when the project was written.
bool read_config(const CliOptions& options, ConsoleReport& report, const RunSettings& settings);
