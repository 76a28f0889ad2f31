#pragma once

#include <iosfwd>
#include <optional>
#include <string>

// brevolt-image export and import: a project's PDO tables to and from a CSV file for spreadsheet
// programs, and out as a CAN database (DBC) for bus monitors.

extern const char* const Export_Help;
extern const char* const Import_Help;

// Writes the tables of project_dir as CSV to csv, as DBC to dbc, or both; "-" is standard output.
int export_tables(const std::string& project_dir, const std::optional<std::string>& csv,
                  const std::optional<std::string>& dbc, std::ostream& out, std::ostream& err);

// Replaces RPDOs.xml and TPDOs.xml of project_dir with the tables of the CSV file, or, when the
// file gives anything the editors would refuse, says so line by line and writes nothing.
int import_tables(const std::string& project_dir, const std::string& csv, std::ostream& out, std::ostream& err);
