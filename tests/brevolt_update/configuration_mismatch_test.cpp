#include "tests/brevolt_update/update_fixture.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <utility>

#include <filesystem>

namespace {

using namespace update_fixture;

// What a device holds when it was updated from another project than the one it is verified
// with.
class ConfigurationMismatch : public BrevoltUpdate {
protected:
    std::string other_image(const std::string& name, const TestProject& other)
    {
        const std::string folder = other.write(dir / name);
        BankImageBuilder builder;
        builder.Build_Bank_Image(folder + "/RPDOs.xml", folder + "/TPDOs.xml", folder + "/ParGen.xml");
        builder.Write_Bank_File(folder + "/bank.bin");
        return folder + "/bank.bin";
    }

    // The project's files with another transmit table.
    TestProject with_transmit(std::vector<PdoEntry> transmit) const
    {
        TestProject other = files;
        other.transmit = std::move(transmit);
        return other;
    }

    // The lines that follow the device's cause line.
    static std::vector<std::string> after_cause(const std::string& out, const std::string& port)
    {
        std::vector<std::string> lines;
        bool seen = false;
        for (const std::string& line : lines_of(out)) {
            if (line.starts_with(port + ": NEXT : "))
                break; // what to do with the device ends its lines
            if (seen)
                lines.push_back(line);
            seen = seen || line.starts_with(port + ": CAUSE : ");
        }
        return lines;
    }
};

std::vector<PdoEntry> rows(int count, unsigned first_id)
{
    std::vector<PdoEntry> table;
    for (int i = 0; i < count; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "0x%X", first_id + static_cast<unsigned>(i));
        table.push_back({id, "8", ""});
    }
    return table;
}

// verify names each field and row in which the device's configuration differs from the
// project's, as brevolt-image diff names them, the project's value first.
TEST_F(ConfigurationMismatch, VerifyNamesWhatDiffersByField)
{
    struct Case {
        const char* name;
        std::function<void(TestProject&)> change; // what differs from the project's files on the device
        std::vector<std::string> differences;
    };
    const std::vector<Case> cases{
        {"fields and rows changed, a table grown",
         [](TestProject& p) {
             p.receive = {{"0x181", "8", ""}, {"0x282", "4", ""}};
             p.transmit = {{"0x201", "4", ""}, {"0x1A3", "8", ""}};
             p.params.CANopen_ID = "12";
         },
         {"ID Device: 42 -> 12", "receive row 2: COB-ID 0x182 -> 0x282, Dimension 2 -> 4",
          "transmit row 2: only in the device (COB-ID 0x1A3, Dimension 8)"}},
        {"a table shrunk",
         [](TestProject& p) {
             p.receive = {{"0x181", "8", ""}};
         },
         {"receive row 2: only in the project (COB-ID 0x182, Dimension 2)"}},
        {"rows reordered",
         [](TestProject& p) {
             p.receive = {{"0x182", "2", ""}, {"0x181", "8", ""}};
         },
         {"receive row 1: COB-ID 0x181 -> 0x182, Dimension 8 -> 2",
          "receive row 2: COB-ID 0x182 -> 0x181, Dimension 2 -> 8"}},
        {"parameters left to their defaults",
         [](TestProject& p) { p.params = {}; },
         {"ID Device: 42 -> 10", "SDO Timeout: 50000 -> 10000", "Parity: ODD -> NONE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestProject device = files;
        c.change(device);
        SimProcess sim({"--load", "24000:" + other_image(c.name, device)});
        const Outcome r = run({"verify", sim.device(), "--no-firmware", "--project", project, "-q"});
        EXPECT_EQ(r.status, Exit_Device_Failed) << r.out << r.err;
        EXPECT_NE(r.out.find(sim.device() + ": RESULT : FAILED (PROJECT : Error After Read)\n"), std::string::npos);
        std::vector<std::string> expected;
        for (const std::string& d : c.differences)
            expected.push_back(sim.device() + ": DIFFERS : " + d);
        EXPECT_EQ(after_cause(r.out, sim.device()), expected) << r.out;
        EXPECT_EQ(sim.log().find(": write #"), std::string::npos) << sim.log();
    }
}

// A project without ParGen.xml reads back as written from a device that holds parameters after
// its tables, left from an earlier project: the converter takes those, so it is no match.
TEST_F(ConfigurationMismatch, ParametersTheProjectHasNoneOfAreNamedOnTheDevice)
{
    TestProject earlier = files;
    earlier.params = {};
    earlier.params.CANopen_ID = "42";
    SimProcess sim({"--load", "24000:" + other_image("earlier", earlier)});
    std::filesystem::remove(project + "/ParGen.xml");
    BankImageBuilder builder;
    builder.Build_Bank_Image(project + "/RPDOs.xml", project + "/TPDOs.xml", project + "/ParGen.xml");
    builder.Write_Bank_File(project + "/bin/bank.bin");

    const Outcome r = run({"verify", sim.device(), "--no-firmware", "--project", project, "-q"});
    EXPECT_EQ(r.status, Exit_Device_Failed) << r.out << r.err;
    EXPECT_NE(
        r.out.find(sim.device() + ": RESULT : FAILED (PROJECT : OK, other communication parameters on the device)\n"),
        std::string::npos)
        << r.out;
    const std::vector<std::string> lines = after_cause(r.out, sim.device());
    ASSERT_EQ(lines.size(), 1u) << r.out;
    EXPECT_TRUE(lines[0].starts_with(sim.device()
                                     + ": DIFFERS : communication parameters: only in the device "
                                       "(ID Device 42, "))
        << lines[0];
    // Its next step is no closing one: the converter would go to work with the old parameters.
    const Outcome told = run({"verify", sim.device(), "--no-firmware", "--project", project});
    EXPECT_NE(told.out.find(sim.device()
                            + ": NEXT : The device keeps communication parameters its project does not "
                              "give"),
              std::string::npos)
        << told.out;
    EXPECT_EQ(told.out.find("remove the boot jumper"), std::string::npos) << told.out;

    // A device erased after the tables agrees.
    SimProcess erased({"--load", "24000:" + project + "/bin/bank.bin"});
    const Outcome ok = run({"verify", erased.device(), "--no-firmware", "--project", project, "-q"});
    EXPECT_EQ(ok.status, Exit_All_Ok) << ok.out << ok.err;
}

// A device's image that reaches past what the comparison read back is read on to its end.
TEST_F(ConfigurationMismatch, ALongerImageOnTheDeviceIsReadWhole)
{
    SimProcess sim({"--load", "24000:" + other_image("long", with_transmit(rows(60, 0x300)))});
    const Outcome r = run({"verify", sim.device(), "--no-firmware", "--project", project, "-q"});
    EXPECT_EQ(r.status, Exit_Device_Failed);
    const std::vector<std::string> lines = after_cause(r.out, sim.device());
    ASSERT_EQ(lines.size(), 60u) << r.out;
    EXPECT_EQ(lines.front(), sim.device() + ": DIFFERS : transmit row 1: COB-ID 0x201 -> 0x300, Dimension 4 -> 8");
    EXPECT_EQ(lines.back(),
              sim.device() + ": DIFFERS : transmit row 60: only in the device (COB-ID 0x33B, Dimension 8)");
}

// What the device holds cannot always be named; the cause says why, and a firmware mismatch
// keeps its address alone.
TEST_F(ConfigurationMismatch, WhatCannotBeNamedIsSaid)
{
    const std::vector<std::string> loaded{"--load", "4000:" + firmware_file, "--load",
                                          "24000:" + project + "/bin/bank.bin"};
    struct Case {
        const char* name;
        std::string flip;
        std::vector<std::string> in_cause;
        std::vector<std::string> differences;
    };
    const std::vector<Case> cases{
        {"header damaged",
         "0x24004",
         {"at 0x024004 (byte 4 of the file)",
          "; the device's configuration section holds no image (the header's "
          "offsets 12, 19, 21 do not describe an image), so what differs cannot "
          "be named"},
         {}},
        {"a parameter outside its list",
         "0x2401E",
         {"at 0x02401E (byte 30 of the file): the device holds 0x03, the file 0x02 (1 of the file's 33 bytes "
          "differs); on the device, the parameter "
          "block holds values the editors do not accept, kept as they are: Parity is 3, outside 0 to 2\n"},
         {"Parity: ODD -> 3 (not in the list)"}},
        {"firmware", "0x4800", {"the firmware section read back", "at 0x004800"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> options = loaded;
        options.insert(options.end(), {"--flip", c.flip});
        SimProcess sim(options);
        const Outcome r = run({"verify", sim.device(), "--firmware", firmware_file, "--project", project, "-q"});
        EXPECT_EQ(r.status, Exit_Device_Failed);
        for (const std::string& text : c.in_cause)
            EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
        std::vector<std::string> expected;
        for (const std::string& d : c.differences)
            expected.push_back(sim.device() + ": DIFFERS : " + d);
        EXPECT_EQ(after_cause(r.out, sim.device()), expected) << r.out;
    }
}

// --json and --report carry the differences as objects, side a the project, side b the device;
// null for a device that differs in no named way, or does not differ.
TEST_F(ConfigurationMismatch, JsonAndReportCarryTheDifferences)
{
    SimProcess same({"--load", "24000:" + project + "/bin/bank.bin"});
    SimProcess other(
        {"--load", "24000:" + other_image("other", with_transmit({{"0x201", "4", ""}, {"0x1A3", "8", ""}}))});
    const std::string report = dir / "report.json";
    const Outcome r = run(
        {"verify", same.device(), other.device(), "--no-firmware", "--project", project, "--json", "--report", report});
    EXPECT_EQ(r.status, Exit_Device_Failed);

    using nlohmann::json;
    const auto check = [&](const json& o, const char* where) {
        SCOPED_TRACE(where);
        const std::string port = o.contains("device") ? o["device"].get<std::string>() : o["port"].get<std::string>();
        if (port == same.device()) {
            EXPECT_TRUE(o["differences"].is_null());
            return;
        }
        const json& list = o["differences"];
        ASSERT_EQ(list.size(), 1u);
        const json& d = list[0];
        EXPECT_EQ(d["name"], "transmit row 2");
        EXPECT_TRUE(d["a"].is_null());
        EXPECT_EQ(d["b"], "COB-ID 0x1A3, Dimension 8");
        EXPECT_EQ(d["change"], "only in the device (COB-ID 0x1A3, Dimension 8)");
    };
    int results = 0;
    for (const std::string& line : lines_of(r.out)) {
        const json o = json::parse(line);
        ASSERT_TRUE(o.contains("differences")) << line;
        if (o["stage"] == "result") {
            ++results;
            check(o, "json line");
        } else {
            EXPECT_TRUE(o["differences"].is_null()) << line;
        }
    }
    EXPECT_EQ(results, 2);

    const json root = json::parse(read_file(report));
    const json& devices = root["devices"];
    ASSERT_EQ(devices.size(), 2u);
    for (const json& device : devices)
        check(device, "report");
}

} // namespace
