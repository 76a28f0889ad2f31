#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// What the tool writes at its close when it remembers Line1, and when it remembers no project.
const char* const Closed_Settings = "<Conf_Settings><lastproj><projectname>Line1</projectname></lastproj>"
                                    "<lastipadd><ipaddress>0.0.0.0</ipaddress></lastipadd></Conf_Settings>";
const char* const Closed_Without_Project = "<Conf_Settings><lastproj><projectname></projectname></lastproj>"
                                           "<lastipadd><ipaddress>0.0.0.0</ipaddress></lastipadd></Conf_Settings>";

struct ToolEnd {
    bool ended = false; // false: still running after 30 s, and killed
    int status = 0;
    std::string err;
};

// Starts a copy of the tool in app (it finds its folders beside its executable), waits until its
// main window's start-up has run (it makes MASTER, after the signals are watched) and a little
// longer, so that it stands in whatever loop its start leads to, then sends each of signals and
// waits for its end. A tool that hangs is killed after 30 s: a bound on a hang, not on speed.
ToolEnd stop_tool(const std::string& app, const std::vector<int>& signals)
{
    const std::string tool = app + "/BrevoltC2Ser";
    fs::copy_file(TOOL_PROGRAM, tool);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
            env.emplace_back(*e);
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
    const SpawnedChild child = spawn_child(tool, {}, app + "/stderr", &env);
    ::close(child.stdout_fd);

    ToolEnd end;
    pid_t ended = 0;
    for (int i = 0; i < 3000 && !fs::exists(app + "/MASTER") && ended == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ended = ::waitpid(child.pid, &end.status, WNOHANG);
    }
    if (ended == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // into the loop it runs
        for (int s : signals) {
            ::kill(child.pid, s);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        for (int i = 0; i < 3000 && ended == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ended = ::waitpid(child.pid, &end.status, WNOHANG);
        }
        if (ended == 0) {
            ::kill(child.pid, SIGKILL);
            ::waitpid(child.pid, &end.status, 0);
        }
    }
    end.ended = ended == child.pid;
    end.err = read_file(app + "/stderr");
    return end;
}

void expect_clean_exit(const ToolEnd& end)
{
    ASSERT_TRUE(end.ended) << "the tool was still running 30 s after the signal: " << end.err;
    EXPECT_TRUE(WIFEXITED(end.status)) << "ended by signal " << (WIFSIGNALED(end.status) ? WTERMSIG(end.status) : 0);
    EXPECT_EQ(WIFEXITED(end.status) ? WEXITSTATUS(end.status) : -1, 0) << end.err;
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
