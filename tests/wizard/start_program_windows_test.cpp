// The wizard's start of the updater on Windows: the program it starts, the parameter text as the
// updater reads it from its wide command line, and how the updater ended.
#include "configurator/wizard/start_program.h"
#include "configurator/wizard/updater_command.h"
#include "configurator/wizard/updater_end.h"
#include "platform/app_dir.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

namespace {

// The stand-in lies beside the test program.
std::string stand_in() { return join_path(executable_dir(), STAND_IN_UPDATER); }

// The stand-in records into the test's folder and ends as asked.
void stand_in_will(const TempDir& dir, const char* end)
{
    _putenv_s("BREVOLT_STAND_IN_RECORD", (dir / "args.txt").c_str());
    _putenv_s("BREVOLT_STAND_IN_END", end);
}

// Paths are joined with a backslash, and the blank in the folder name is kept as it is.
TEST(StartProgramOnWindows, TheUpdaterIsTheExeInTheProgramFolderAndTheFirmwareBesideMaster)
{
    EXPECT_EQ(updater_program("C:\\Brevolt UP73914"), "C:\\Brevolt UP73914\\Ser_73914_Update.exe");
    EXPECT_EQ(firmware_file_path("C:\\Brevolt UP73914\\MASTER"), "C:\\Brevolt UP73914\\MASTER\\sim73914.sim");
}

TEST(StartProgramOnWindows, TheUpdaterGetsTheParameterTextWholeWithNamesOnlyUnicodeHolds)
{
    TempDir dir;
    stand_in_will(dir, "0");
    const UpdateChoices all{true, true, true, true};
    const std::string parameters = updater_parameters("\\\\.\\COM12", all, "C:\\Linea 3 – Düsseldorf €\\MASTER",
                                                      "C:\\Linea 3 – Düsseldorf €\\PROJECTS\\Zürich");
    // exit starts as a signal end with code -1, so the check below fails unless Start_Program
    // wrote it.
    ProgramExit exit{true, -1};
    ASSERT_EQ(Start_Program(stand_in(), parameters, false, updater_wait_bound, {}, nullptr, &exit), ProgramWait::Ended);
    EXPECT_EQ(exit, (ProgramExit{false, 0}));
    // Each keyword and path arrives as one argument. The paths with blanks stay whole, the
    // firmware file sits in MASTER, and the project folder gets bin with a trailing backslash.
    EXPECT_EQ(read_file(dir / "args.txt"),
              "\\\\.\\COM12\nFW\nFR\nPW\nPR\n"
              "C:\\Linea 3 – Düsseldorf €\\MASTER\\sim73914.sim\n"
              "C:\\Linea 3 – Düsseldorf €\\PROJECTS\\Zürich\\bin\\\n");
}

TEST(StartProgramOnWindows, AnUpdaterThatIsNotThereIsNotWaitedFor)
{
    TempDir dir;
    int error = 0;
    // The empty temporary folder holds no updater, so the start fails with ENOENT and nothing is
    // waited for.
    EXPECT_EQ(Start_Program(updater_program(dir.path()), "x", false, updater_wait_bound, {}, &error),
              ProgramWait::NotStarted);
    EXPECT_EQ(error, ENOENT);
}

struct Ending {
    const char* name;
    const char* end;
    ProgramExit exit;
    bool told; // the wizard says the update did not finish
    friend void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }
};

class UpdaterEndingOnWindows : public ::testing::TestWithParam<Ending> {};

TEST_P(UpdaterEndingOnWindows, IsReadFromItsExitCode)
{
    const Ending& e = GetParam();
    TempDir dir;
    stand_in_will(dir, e.end);
    ProgramExit exit{true, -1};
    ASSERT_EQ(Start_Program(stand_in(), "", false, updater_wait_bound, {}, nullptr, &exit), ProgramWait::Ended);
    EXPECT_EQ(exit, e.exit);
    // All four boxes are ticked. The test checks only whether a message comes and that it names
    // the end through program_exit_text.
    const std::optional<std::string> message = unfinished_update_message(exit, {true, true, true, true});
    EXPECT_EQ(message.has_value(), e.told);
    if (e.told) {
        EXPECT_NE(message->find("ended with " + program_exit_text(e.exit)), std::string::npos) << *message;
    }
}

// A zero exit is the updater's normal end and gives no message, while code 3 and the
// access-violation code that "crash" produces both give one. Even the crash reads back with false
// as its first member, so it counts as an exit code.
INSTANTIATE_TEST_SUITE_P(Endings, UpdaterEndingOnWindows,
                         ::testing::Values(Ending{"WithItsResult", "0", {false, 0}, false},
                                           Ending{"WithAnError", "3", {false, 3}, true},
                                           Ending{"Crashed", "crash", {false, static_cast<int>(0xC0000005u)}, true}),
                         [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

} // namespace
