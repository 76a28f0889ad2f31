/*
 * Checks that every command which prints a path given by the user escapes it. Each case runs
 * brevolt_image or the update Program with Forging_Name somewhere in a path. Every line of
 * standard output and standard error must then hold no control character and no line starting
 * "fake". The escaped form of the name must also appear, so a case cannot pass by printing
 * nothing. SetUp writes one.bin and starts a simulated converter loaded with it. Only the
 * read-config cases use that converter; the others ignore it.
 */
#include "tests/brevolt_image/image_program.h"
#include "tests/brevolt_update/program.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A name that would forge a line of its own, and a terminal control, if it were printed raw.
const std::string Forging_Name = "Line1\nfake: 0 bytes\x1b[2J";
// Forging_Name with its newline and escape written out as visible text.
const std::string Shown_Name = "Line1\\nfake: 0 bytes\\x1B[2J";
const std::string Json_Name = "Line1\\u000Afake: 0 bytes\\u001B[2J"; // as JSON carries it

// An image of one receive entry and no parameter block.
const std::string One_Entry_Image{12, 0, 0, 0, 15, 0, 0, 0, 15, 0, 0, 0, static_cast<char>(0x81), 0x01, 8};

// What one run printed, kept apart per stream so each stream is checked on its own.
struct Printed {
    std::string out;
    std::string err;
};

// One command to try: its test name, how to run it, and the escaped text its output must contain.
struct OutputCase {
    const char* name;
    // Runs the command on the forging name, in dir; sim is a converter holding One_Entry_Image.
    std::function<Printed(const TempDir& dir, const SimProcess& sim)> run;
    // Most commands print the plain escaped form; the JSON case points this at Json_Name.
    const std::string* shown = &Shown_Name;
    // Lets gtest print a failing case by its name instead of the bytes of the std::function.
    friend void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }
};

class NamesReachTheTerminalEscaped : public ::testing::TestWithParam<OutputCase> {
protected:
    TempDir dir;
    // Declared after dir, so it is destroyed first: the converter stops before the folder and
    // one.bin are removed.
    std::unique_ptr<SimProcess> sim;
    void SetUp() override
    {
        write_file(dir / "one.bin", One_Entry_Image);
        // The converter starts with one.bin loaded at 24000, so read-config has an entry to find.
        sim = std::make_unique<SimProcess>(std::vector<std::string>{"--load", "24000:" + (dir / "one.bin")});
    }
};

// Splits on '\n' only. A final newline adds no empty line, so "a\nb\n" gives {"a", "b"}.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Fails on any line that a raw name would have forged, or that still holds a control byte.
void expect_shown_never_obeyed(const std::string& what, const std::string& text)
{
    for (const std::string& line : lines_of(text)) {
        // A raw newline in the name would start a line with "fake: 0 bytes", which is what this
        // catches.
        EXPECT_FALSE(line.starts_with("fake")) << what << " has a forged line: " << text;
        // Newlines are already gone from the split lines. Any other byte below 0x20, such as the
        // escape byte 0x1B, tab or '\r', and DEL fail here; bytes of 0x80 and up pass through the
        // unsigned cast.
        for (char c : line)
            EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                << what << " holds control character " << int{c} << ": " << text;
    }
}

TEST_P(NamesReachTheTerminalEscaped, OnEveryLine)
{
    const Printed printed = GetParam().run(dir, *sim);
    expect_shown_never_obeyed("standard output", printed.out);
    expect_shown_never_obeyed("standard error", printed.err);
    // The name must show in one of the two streams, so silence does not count as escaping.
    EXPECT_NE((printed.out + printed.err).find(*GetParam().shown), std::string::npos) << printed.out << printed.err;
}

// Turns each program's own result into the same Printed pair.
Printed image_run(const std::vector<std::string>& args)
{
    const ProgramRun run = brevolt_image(args);
    return {run.out, run.err};
}

// Runs the update program to its end and keeps what it printed.
Printed update_run(const std::vector<std::string>& args)
{
    Program program(args);
    const ProgramEnd f = program.finish();
    return {f.out, f.err};
}

// A project folder of that name, with one row, to build, check or compare.
std::string project_named(const TempDir& dir, const std::string& name)
{
    const std::string project = dir / name;
    fs::create_directories(project);
    // Only the receive table is written, with one row and an empty mnemonic.
    write_file(project + "/RPDOs.xml", "<RPDO><row COB-ID=\"0x181\" Dimension=\"8\" Mnemonic=\"\"/></RPDO>");
    return project;
}

// The case names become the test names, so they hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Commands, NamesReachTheTerminalEscaped,
    ::testing::Values(
        OutputCase{"image_unpack",
                   [](const TempDir& dir, const SimProcess&) {
                       return image_run({"unpack", dir / "one.bin", dir / Forging_Name});
                   }},
        // A folder above the project's may hold anything a name can.
        OutputCase{"image_unpack_into_a_folder",
                   [](const TempDir& dir, const SimProcess&) {
                       // Here the forging name is a parent folder; the folder actually made is
                       // Line2 inside it.
                       return image_run({"unpack", dir / "one.bin", dir / (Forging_Name + "/Line2")});
                   }},
        OutputCase{"update_read_config",
                   [](const TempDir& dir, const SimProcess& sim) {
                       // The forging name is the project folder read-config is pointed at.
                       return update_run({"read-config", sim.device(), "--project", dir / Forging_Name});
                   }},
        OutputCase{"update_read_config_json",
                   [](const TempDir& dir, const SimProcess& sim) {
                       return update_run({"read-config", sim.device(), "--project", dir / Forging_Name, "--json"});
                   },
                   &Json_Name},
        OutputCase{"image_build",
                   [](const TempDir& dir, const SimProcess&) {
                       return image_run({"build", project_named(dir, Forging_Name)});
                   }},
        OutputCase{"image_show_of_no_file",
                   [](const TempDir& dir, const SimProcess&) {
                       // No such file exists, so the output is the error that names it.
                       return image_run({"show", dir / Forging_Name});
                   }},
        OutputCase{"image_check_of_no_folder",
                   [](const TempDir& dir, const SimProcess&) {
                       return image_run({"check", dir / Forging_Name});
                   }},
        OutputCase{"image_diff_of_no_file",
                   [](const TempDir& dir, const SimProcess&) {
                       return image_run({"diff", dir / "one.bin", dir / Forging_Name});
                   }},
        // A project file that is a folder: the build's error names it.
        OutputCase{"image_diff_of_an_unreadable_project",
                   [](const TempDir& dir, const SimProcess&) {
                       const std::string project = project_named(dir, Forging_Name);
                       // TPDOs.xml is made a folder, so reading it as a file fails.
                       fs::create_directory(project + "/TPDOs.xml");
                       return image_run({"diff", dir / "one.bin", project});
                   }},
        OutputCase{"update_doctor",
                   [](const TempDir& dir, const SimProcess&) {
                       return update_run({"doctor", dir / Forging_Name});
                   }},
        OutputCase{"update_flash_of_no_port",
                   [](const TempDir& dir, const SimProcess&) {
                       // The firmware file exists, so the error that comes out is the one about
                       // the port named by the forging name.
                       write_file(dir / "fw.sim", "firmware");
                       return update_run(
                           {"flash", dir / Forging_Name, "--no-project", "--firmware", dir / "fw.sim", "--no-verify"});
                   }}),
    [](const ::testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

} // namespace
