#pragma once

#include "project/comm_params.h"
#include "project/pdo_table.h"

#include <string>
#include <vector>

// A project's three files as the tool saves them (ParGen.xml, RPDOs.xml, TPDOs.xml), written
// through the project's own writers. A test sets what its case is about and leaves the rest at
// the defaults: the communication parameters a new project starts with, and empty tables.
//   TestProject p{.receive = {{"0x181", "8", "Speed"}}};
//   p.params.CANopen_ID = "42";
//   p.write(folder);
struct TestProject {
    CommParams params = {};
    std::vector<PdoEntry> receive = {};
    std::vector<PdoEntry> transmit = {};

    // Writes the three files into folder, making it and its parents where missing; returns the
    // folder.
    std::string write(const std::string& folder) const;
};
