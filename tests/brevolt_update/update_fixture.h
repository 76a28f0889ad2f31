#pragma once

#include "configurator/image/bank_image_builder.h"
#include "tests/brevolt_update/json_line.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_bytes.h"
#include "tests/support/test_project.h"
#include "updater/cli/brevolt_update.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace update_fixture {

inline constexpr std::size_t firmware_base = 0x4000;
inline constexpr std::size_t project_base = 0x24000;

inline std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// A project folder with a blank and a non-ASCII letter in its name, its image built, and a
// firmware file.
class BrevoltUpdate : public testing::Test {
protected:
    TempDir dir;
    std::string project = dir / "Line 3 \"ü\"";
    std::string firmware_file = dir / "fw.sim";
    std::string firmware = pattern(4096 + 77, 3);
    // The project's files.
    const TestProject files = project_files();

    static TestProject project_files()
    {
        TestProject p{.receive = {{"0x181", "8", "Speed"}, {"0x182", "2", ""}}, .transmit = {{"0x201", "4", "Out"}}};
        p.params.CANopen_ID = "42";
        p.params.CANopen_SDO_TO = "50000";
        p.params.Serial_Par = 2;
        return p;
    }

    void SetUp() override
    {
        std::filesystem::create_directories(project + "/bin");
        files.write(project);
        BankImageBuilder builder;
        builder.Build_Bank_Image(project + "/RPDOs.xml", project + "/TPDOs.xml", project + "/ParGen.xml");
        builder.Write_Bank_File(project + "/bin/bank.bin");
        write_file(firmware_file, firmware);
    }

    std::string image() const { return read_file(project + "/bin/bank.bin"); }

    // Runs the program in this process with a tenth of the sequence's pauses; stops counts the
    // Ctrl-C presses to hand over, one at each of the given looks of the program's loop.
    Outcome run(std::vector<std::string> args, std::vector<int> stop_at_looks = {})
    {
        RunSettings settings;
        settings.pause = [](std::chrono::milliseconds d) { AutoUpdate::sleep(d / 10); };
        auto looks = std::make_shared<int>(0);
        settings.stop_requests = [looks, stop_at_looks] {
            const int look = (*looks)++;
            int n = 0;
            for (int at : stop_at_looks)
                n += at == look ? 1 : 0;
            return n;
        };
        std::ostringstream out, err;
        Outcome r;
        r.status = run_brevolt_update(args, out, err, settings);
        r.out = out.str();
        r.err = err.str();
        return r;
    }

    std::vector<std::string> flash(const std::vector<std::string>& ports, std::vector<std::string> more = {})
    {
        std::vector<std::string> args{"flash"};
        args.insert(args.end(), ports.begin(), ports.end());
        // An input left out is not named: naming it too is a contradiction the command refuses.
        const auto asked = [&more](const char* option) { return std::ranges::find(more, option) != more.end(); };
        if (!asked("--no-firmware"))
            args.insert(args.end(), {"--firmware", firmware_file});
        if (!asked("--no-project"))
            args.insert(args.end(), {"--project", project});
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
};

// The result object of each device, by its port; every line must parse.
inline std::map<std::string, JsonObject> json_results(const std::string& out)
{
    std::map<std::string, JsonObject> results;
    for (const std::string& line : lines_of(out)) {
        const auto object = parse_json_line(line);
        EXPECT_TRUE(object) << line;
        if (!object)
            continue;
        for (const char* key : {"schema", "time", "device", "stage", "state", "progress", "result", "error", "cause",
                                "detail", "differences"})
            EXPECT_TRUE(object->count(key)) << key << " missing in " << line;
        if (std::get<std::string>(object->at("stage")) == "result")
            results[std::get<std::string>(object->at("device"))] = *object;
    }
    return results;
}

} // namespace update_fixture
