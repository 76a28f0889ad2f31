#include "configurator/wizard/start_program.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A stand-in for the updater that writes each argument it got on a line of its own, and the
// folder it was started in, then waits as long as its first argument says.
std::string recorder(const TempDir& dir)
{
    const std::string path = dir / "Ser_73914_Update";
    write_file(path,
               "#!/bin/sh\n"
               "out=\"$(dirname \"$0\")/args.txt\"\n"
               "pwd > \"$out\"\n"
               "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n"
               "echo $$ > \"$(dirname \"$0\")/pid.txt\"\n"
               "sleep \"$1\"\n"
               "exit 3\n");
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

TEST(StartProgram, PassesTheParameterTextAsTheUpdaterReadsItAndWaitsForTheEnd)
{
    TempDir dir;
    const std::string program = recorder(dir);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(Start_Program(program, "0.3 FW \"/a b/MASTER/sim73914.sim\" \"/a b/P/bin/\"", false), ProgramWait::Ended);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 300ms); // it waited for the end
    EXPECT_EQ(read_file(dir / "args.txt"),
              fs::current_path().string() + "\n0.3\nFW\n/a b/MASTER/sim73914.sim\n/a b/P/bin/\n");
}

TEST(StartProgram, AProgramThatCannotStartIsNotWaitedForAndSaysWhy)
{
    TempDir dir;
    int error = 0;
    EXPECT_EQ(Start_Program(dir / "missing", "x", false, updater_wait_bound, {}, &error), ProgramWait::NotStarted);
    EXPECT_EQ(error, ENOENT);
    write_file(dir / "not-executable", "#!/bin/sh\n");
    EXPECT_EQ(Start_Program(dir / "not-executable", "x", false, updater_wait_bound, {}, &error),
              ProgramWait::NotStarted);
    EXPECT_EQ(error, EACCES);
}

TEST(StartProgram, TheWaitCallsBackBetweenItsStepsOfTenMilliseconds)
{
    TempDir dir;
    const std::string program = recorder(dir);
    int calls = 0;
    EXPECT_EQ(Start_Program(program, "0.3", false, updater_wait_bound, [&calls] { ++calls; }), ProgramWait::Ended);
    // Some 30 steps of 10 ms each, one call per step: called, and no busy loop.
    EXPECT_GE(calls, 1);
    EXPECT_LT(calls, 200);
}

TEST(StartProgram, GivesUpAtTheBoundAndTheProgramGoesOnAndIsReaped)
{
    TempDir dir;
    const std::string program = recorder(dir);
    EXPECT_EQ(Start_Program(program, "1", false, 200ms), ProgramWait::GaveUp);
    // Still running, undisturbed.
    const std::string pid = read_file(dir / "pid.txt");
    const std::string proc = "/proc/" + pid.substr(0, pid.find('\n'));
    EXPECT_TRUE(fs::exists(proc));
    // Once it ends it is reaped: no zombie stays behind.
    for (int i = 0; i < 300 && fs::exists(proc); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(fs::exists(proc));
}

} // namespace

// The tool holds its stop signals back for its own handling; the program it starts must not
// inherit that, or it could not be stopped by a signal it does not handle itself.
TEST(StartProgram, TheProgramStartsWithNoSignalHeldBack)
{
    TempDir dir;
    const std::string program = dir / "mask";
    // Read with the shell's builtins only: a shell holds every signal back while it forks.
    write_file(program,
               "#!/bin/sh\n"
               "while read -r line; do case $line in SigBlk*) mask=$line ;; esac; done < /proc/$$/status\n"
               "echo \"$mask\" > \"${0%/*}/mask.txt\"\n");
    fs::permissions(program, fs::perms::owner_all);

    sigset_t stop, before;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stop, &before);
    const ProgramWait result = Start_Program(program, "", false);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);

    EXPECT_EQ(result, ProgramWait::Ended);
    EXPECT_EQ(read_file(dir / "mask.txt"), "SigBlk:\t0000000000000000\n");
}
