#include "tests/support/program_under_test.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// What the tool writes at its close when it remembers Line1, and when it remembers no project.
const char* const Closed_Settings = "<Conf_Settings><lastproj><projectname>Line1</projectname></lastproj>"
                                    "<lastipadd><ipaddress>0.0.0.0</ipaddress></lastipadd></Conf_Settings>";
const char* const Closed_Without_Project = "<Conf_Settings><lastproj><projectname></projectname></lastproj>"
                                           "<lastipadd><ipaddress>0.0.0.0</ipaddress></lastipadd></Conf_Settings>";

struct ToolEnd {
    bool ended = false; // false: still running 30 s after the signals, and killed
    int signal = 0; // the signal that ended it, or 0
    int status = -1; // its exit code
    std::string err;
};

// Starts a copy of the tool in app (it finds its folders beside its executable), waits until its
// main window's start-up has run (it makes MASTER, after the signals are watched), then sends
// each of signals, each once the tool has taken the one before, and waits for its end. A signal
// that comes before a loop runs waits for the first one: the loop the tool's start leads to
// takes it. A tool that hangs is killed: a bound on a hang, not on speed.
constexpr std::chrono::seconds hang_bound{30};

ToolEnd stop_tool(const std::string& app, const std::vector<int>& signals)
{
    const std::string tool = app + "/BrevoltC2Ser";
    fs::copy_file(TOOL_PROGRAM, tool);
    ProgramUnderTest child(tool, {}, {{"QT_QPA_PLATFORM", "offscreen"}});
    child.close_output();

    ToolEnd end;
    const bool held = child.wait_until_stop_signals_held(hang_bound);
    const auto started_by = std::chrono::steady_clock::now() + hang_bound;
    while (held && !fs::exists(app + "/MASTER") && !child.ended() && std::chrono::steady_clock::now() < started_by)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (held && !child.ended()) {
        for (int s : signals) {
            child.send(s);
            EXPECT_TRUE(child.wait_until_taken(s, hang_bound)) << "the tool never took signal " << s;
        }
    }
    end.ended = child.wait_for_end(hang_bound);
    end.signal = child.end_signal();
    end.status = child.exit_code();
    end.err = child.errors();
    return end;
}

void expect_clean_exit(const ToolEnd& end)
{
    ASSERT_TRUE(end.ended) << "the tool was still running 30 s after the signal: " << end.err;
    EXPECT_EQ(end.signal, 0) << "ended by signal " << end.signal;
    EXPECT_EQ(end.status, 0) << end.err;
}

struct StopCase {
    const char* name;
    int signal;
    friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }
};

class ToolStopSignals : public ::testing::TestWithParam<StopCase> {};

// The settings file there is written in a form the tool never writes: only a close that ran the
// tool's own closing rewrites it.
TEST_P(ToolStopSignals, CloseTheToolAsItsCloseBoxDoes)
{
    TempDir app;
    fs::create_directories(app / "PROJECTS/Line1");
    write_file(app / "Brevolt.xml",
               "<Conf_Settings>\n  <lastproj><projectname>Line1</projectname></lastproj>\n</Conf_Settings>\n");

    const ToolEnd end = stop_tool(app.path(), {GetParam().signal});

    expect_clean_exit(end);
    EXPECT_EQ(read_file(app / "Brevolt.xml"), Closed_Settings);
}

INSTANTIATE_TEST_SUITE_P(Signals, ToolStopSignals,
                         ::testing::Values(StopCase{"term", SIGTERM}, StopCase{"hangup", SIGHUP},
                                           StopCase{"interrupt", SIGINT}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// Something at the settings file's place that is not a file makes the tool say so in a box
// while its main window first shows, before the application's own loop runs.
struct UnusableSettingsCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    std::vector<int> signals;
    // The settings file afterwards: written as the close writes it, or left as it was (a folder
    // cannot be replaced by a file; the tool says so and ends all the same).
    bool written;
    const char* err_has = ""; // what the tool says on standard error, with no one left to answer a box
    // The folder the tool runs from, inside the test's: its path reaches standard error.
    const char* app_folder = "";
    friend void PrintTo(const UnusableSettingsCase& c, std::ostream* os) { *os << c.name; }
};

class StopDuringStartUpBox : public ::testing::TestWithParam<UnusableSettingsCase> {};

TEST_P(StopDuringStartUpBox, EndsTheTool)
{
    TempDir test;
    const std::string app = test.path() + "/" + GetParam().app_folder;
    fs::create_directories(app + "/PROJECTS/Line1");
    GetParam().make(app + "/Brevolt.xml");

    const ToolEnd end = stop_tool(app, GetParam().signals);

    expect_clean_exit(end);
    if (GetParam().written)
        EXPECT_EQ(read_file(app + "/Brevolt.xml"), Closed_Without_Project); // the unusable file named none
    else
        EXPECT_TRUE(fs::is_directory(app + "/Brevolt.xml"));
    EXPECT_NE(end.err.find(GetParam().err_has), std::string::npos) << end.err;
    // A message is one line, whatever the path in it holds.
    EXPECT_EQ(end.err.find("\nfake"), std::string::npos) << end.err;
}

void make_folder(const std::string& path) { fs::create_directory(path); }
void make_fifo(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }
void make_dangling_link(const std::string& path) { fs::create_symlink("nowhere.xml", path); }

INSTANTIATE_TEST_SUITE_P(
    Settings, StopDuringStartUpBox,
    ::testing::Values(
        UnusableSettingsCase{.name = "folder",
                             .make = make_folder,
                             .signals = {SIGTERM},
                             .written = false,
                             .err_has = "BrevoltC2Ser: Error! Cannot write file "},
        UnusableSettingsCase{.name = "fifo", .make = make_fifo, .signals = {SIGTERM}, .written = true},
        UnusableSettingsCase{.name = "dangling_link", .make = make_dangling_link, .signals = {SIGHUP}, .written = true},
        UnusableSettingsCase{.name = "folder_in_a_folder_with_a_line_break",
                             .make = make_folder,
                             .signals = {SIGTERM},
                             .written = false,
                             .err_has = "Line1\\nfake: 0 bytes/Brevolt.xml",
                             .app_folder = "Line1\nfake: 0 bytes"},
        // A second request while the first is being answered changes nothing.
        UnusableSettingsCase{.name = "fifo_twice", .make = make_fifo, .signals = {SIGINT, SIGTERM}, .written = true}),
    [](const ::testing::TestParamInfo<UnusableSettingsCase>& info) { return std::string(info.param.name); });

} // namespace
