#include "tests/support/program_under_test.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

// A program started under a file-size limit, as a shell's `ulimit -f` starts it: SIGXFSZ at its
// default action, which ends a process that writes past the limit unless the process itself
// ignores the signal.
struct LimitedRun {
    bool ended = false; // false: still running 30 s after it was asked to stop, and killed
    int signal = 0; // the signal that ended it, or 0
    int status = -1; // its exit status
    std::string err;
};

struct LimitedProgram {
    std::string program;
    std::vector<std::string> args = {};
    // Standard output goes into this file (the limit holds for it too), or to /dev/null.
    std::string out_path = {};
    // Asked at least every 10 ms with what the program said on standard error so far; once it is
    // true the program gets SIGTERM. Not given: the program ends by itself.
    std::function<bool(const std::string& err)> stop_when = {};
};

// A bound on a hang, not on speed.
constexpr std::chrono::seconds hang_bound{30};

LimitedRun run_limited(const LimitedProgram& p, rlim_t limit)
{
    // prlimit sets the limit and then becomes the program, which inherits it.
    std::vector<std::string> args{"--fsize=" + std::to_string(limit), "--", p.program};
    args.insert(args.end(), p.args.begin(), p.args.end());
    // Standard error comes on a pipe, which no file-size limit holds: nothing the program says is lost.
    ProgramUnderTest program(CommandLine{"/usr/bin/prlimit", args}, {{"QT_QPA_PLATFORM", "offscreen"}},
                             {.output_file = p.out_path.empty() ? "/dev/null" : p.out_path});
    if (p.stop_when) {
        // Until the program ends, if it ends before it is to be stopped.
        program.read_until(p.stop_when, Hang_Bound);
        program.send(SIGTERM);
    }
    LimitedRun run;
    run.ended = program.wait_for_end(hang_bound);
    run.signal = program.end_signal();
    run.status = program.exit_code();
    run.err = program.errors();
    return run;
}

std::vector<std::string> names_in(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A receive table of n rows: about 45 bytes of XML a row, 3 bytes of image.
std::string receive_rows(int n)
{
    std::string xml = "<RPDO>";
    for (int i = 0; i < n; ++i)
        xml += "<row COB-ID=\"0x181\" Dimension=\"8\" Mnemonic=\"\"/>";
    return xml + "</RPDO>";
}

struct LimitCase {
    const char* name;
    rlim_t limit; // bytes
    // Lays out what the program needs in dir and says how to run it.
    std::function<LimitedProgram(const TempDir& dir)> prepare;
    int status; // the exit status expected
    const char* err_has; // what the program says about the refused write
    // What the files look like afterwards: whatever was there before is kept whole.
    std::function<void(const TempDir& dir)> check;
    friend void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }
};

class ProgramsUnderFileSizeLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ProgramsUnderFileSizeLimit, ReportTheRefusedWriteAndKeepWhatWasThere)
{
    TempDir dir;
    const LimitedRun run = run_limited(GetParam().prepare(dir), GetParam().limit);

    ASSERT_TRUE(run.ended) << "still running 30 s after it was asked to stop: " << run.err;
    ASSERT_EQ(run.signal, 0) << "ended by signal " << run.signal << ": " << run.err;
    EXPECT_EQ(run.status, GetParam().status) << run.err;
    EXPECT_NE(run.err.find(GetParam().err_has), std::string::npos) << run.err;
    GetParam().check(dir);
}

const char* const Old_Settings = "<Conf_Settings><lastproj><projectname>Line1</projectname></lastproj>"
                                 "</Conf_Settings>";

INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramsUnderFileSizeLimit,
    ::testing::Values(
        // The settings file, rewritten as the tool closes (here at SIGTERM), takes some 130 bytes.
        LimitCase{.name = "tool_settings",
                  .limit = 64,
                  .prepare =
                      [](const TempDir& dir) {
                          fs::copy_file(TOOL_PROGRAM, dir / "BrevoltC2Ser");
                          fs::create_directories(dir / "PROJECTS/Line1");
                          write_file(dir / "Brevolt.xml", Old_Settings);
                          const std::string master = dir / "MASTER";
                          return LimitedProgram{.program = dir / "BrevoltC2Ser",
                                                .stop_when = [master](const std::string&) {
                                                    return fs::exists(master); // made by the start-up
                                                }};
                      },
                  .status = 0,
                  .err_has = "Brevolt.xml",
                  .check =
                      [](const TempDir& dir) {
                          EXPECT_EQ(read_file(dir / "Brevolt.xml"), Old_Settings);
                          EXPECT_EQ(names_in(dir.path()),
                                    (std::vector<std::string>{"Brevolt.xml", "BrevoltC2Ser", "MASTER", "PROJECTS"}));
                      }},
        // The updater's status lines into a file: they stop at the limit, the update goes on.
        LimitCase{.name = "updater_status_lines",
                  .limit = 20,
                  .prepare =
                      [](const TempDir& dir) {
                          write_file(dir / "fw.sim", std::string(1024, 'F'));
                          return LimitedProgram{
                              .program = UPDATER_PROGRAM,
                              .args = {dir / "no-such-port", "FW", "FR", "NO", "NO", dir / "fw.sim", dir.path() + "/"},
                              .out_path = dir / "lines",
                              .stop_when = [](const std::string& err) {
                                  // The cause of the failed run, told as it ends.
                                  return err.find("Ser_73914_Update: ") != std::string::npos;
                              }};
                      },
                  .status = 0,
                  .err_has = "no-such-port",
                  .check =
                      [](const TempDir& dir) {
                          // The lines up to the limit, the last one cut there.
                          EXPECT_EQ(read_file(dir / "lines"), "INIT : Waiting...\nFI");
                      }},
        // The report's room is taken before any device: the limit refuses it at once.
        LimitCase{.name = "brevolt_update_report",
                  .limit = 4096,
                  .prepare =
                      [](const TempDir& dir) {
                          write_file(dir / "fw.sim", std::string(1024, 'F'));
                          return LimitedProgram{.program = BREVOLT_UPDATE_PROGRAM,
                                                .args = {"flash", dir / "no-such-port", "--no-project", "--firmware",
                                                         dir / "fw.sim", "--report", dir / "report.json"}};
                      },
                  .status = 2,
                  .err_has = "File too large",
                  .check
                  = [](const TempDir& dir) { EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"fw.sim"})); }},
        // So is the trace's first piece.
        LimitCase{.name = "brevolt_update_trace",
                  .limit = 4096,
                  .prepare =
                      [](const TempDir& dir) {
                          write_file(dir / "fw.sim", std::string(1024, 'F'));
                          return LimitedProgram{.program = BREVOLT_UPDATE_PROGRAM,
                                                .args = {"doctor", dir / "no-such-port", "--trace", dir / "trace.txt"}};
                      },
                  .status = 2,
                  .err_has = "/trace.txt cannot be written there: File too large",
                  .check
                  = [](const TempDir& dir) { EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"fw.sim"})); }},
        LimitCase{.name = "brevolt_image_build",
                  .limit = 4096,
                  .prepare =
                      [](const TempDir& dir) {
                          fs::create_directories(dir / "Line1/bin");
                          write_file(dir / "Line1/RPDOs.xml", receive_rows(2000)); // 6 kB of image
                          write_file(dir / "Line1/bin/bank.bin", "old image");
                          return LimitedProgram{.program = BREVOLT_IMAGE_PROGRAM, .args = {"build", dir / "Line1"}};
                      },
                  .status = 1,
                  .err_has = "Error! Cannot write file ",
                  .check =
                      [](const TempDir& dir) {
                          EXPECT_EQ(read_file(dir / "Line1/bin/bank.bin"), "old image");
                          EXPECT_EQ(names_in(dir / "Line1/bin"), (std::vector<std::string>{"bank.bin"}));
                      }},
        // The simulator's memory, 256 KiB, written when it stops.
        LimitCase{.name = "simulator_dump",
                  .limit = 4096,
                  .prepare =
                      [](const TempDir& dir) {
                          const std::string pty = dir / "pty";
                          return LimitedProgram{.program = SIM_PROGRAM,
                                                .args = {"--dump", dir / "memory.bin", "--link", pty},
                                                .stop_when = [pty](const std::string&) {
                                                    return fs::is_symlink(pty); // serving
                                                }};
                      },
                  .status = 1,
                  .err_has = "File too large",
                  .check = [](const TempDir& dir) { EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{}); }}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

} // namespace
