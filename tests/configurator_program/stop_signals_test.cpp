#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct StopCase {
    const char* name;
    int signal;
    friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }
};

class ToolStopSignals : public ::testing::TestWithParam<StopCase> {};

// The tool finds its folders beside its executable, so each run gets its own copy in a fresh
// folder. The settings file there is written in a form the tool never writes: only a close
// that ran the tool's own closing rewrites it.
TEST_P(ToolStopSignals, CloseTheToolAsItsCloseBoxDoes)
{
    TempDir app;
    const std::string tool = app / "BrevoltC2Ser";
    fs::copy_file(TOOL_PROGRAM, tool);
    fs::create_directories(app / "PROJECTS/Line1");
    write_file(app / "Brevolt.xml",
               "<Conf_Settings>\n  <lastproj><projectname>Line1</projectname></lastproj>\n</Conf_Settings>\n");

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
            env.emplace_back(*e);
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
    const SpawnedChild child = spawn_child(tool, {}, app / "stderr", &env);
    ::close(child.stdout_fd);

    // MASTER is made by the main window's start-up, after the signals are watched.
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 3000 && !fs::exists(app / "MASTER") && ended == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ended = ::waitpid(child.pid, &status, WNOHANG);
    }
    ASSERT_EQ(ended, 0) << "the tool ended by itself: " << read_file(app / "stderr");
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // into the event loop
    ::kill(child.pid, GetParam().signal);
    ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);

    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    EXPECT_EQ(read_file(app / "Brevolt.xml"),
              "<Conf_Settings><lastproj><projectname>Line1</projectname></lastproj>"
              "<lastipadd><ipaddress>0.0.0.0</ipaddress></lastipadd></Conf_Settings>");
}

INSTANTIATE_TEST_SUITE_P(Signals, ToolStopSignals,
                         ::testing::Values(StopCase{"term", SIGTERM}, StopCase{"hangup", SIGHUP},
                                           StopCase{"interrupt", SIGINT}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

} // namespace
