#include "configurator/wizard/start_program.h"
#include "configurator/wizard/updater_end.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>

namespace fs = std::filesystem;

namespace {

// A stand-in updater that ends as the case says, started and waited for as the wizard does.
struct Case {
    const char* name;
    const char* ending; // the stand-in's last command
    UpdateChoices choices;
    // The first member is true for an end by signal, with the signal number second. Otherwise the
    // second member is the exit code.
    ProgramExit exit;
    std::optional<std::string> message;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

// Closes each message in which a write box was ticked; the nothing-ticked case stops before it.
const std::string again = ": keep it in boot mode and run the update again before using the device.";

class UnfinishedUpdate : public ::testing::TestWithParam<Case> {};

TEST_P(UnfinishedUpdate, IsToldByHowTheUpdaterEnded)
{
    const Case& c = GetParam();
    TempDir dir;
    const std::string program = dir / "Ser_73914_Update";
    // No core file of the crashes is left in the test's folder.
    write_file(program, std::string("#!/bin/sh\nulimit -c 0\n") + c.ending + "\n");
    fs::permissions(program, fs::perms::owner_all);

    // {true, -1} is a value no case expects, so a ProgramExit left unwritten fails the check
    // below.
    ProgramExit exit{true, -1};
    ASSERT_EQ(Start_Program(program, "", false, updater_wait_bound, {}, nullptr, &exit), ProgramWait::Ended);
    EXPECT_EQ(exit, c.exit);
    // For the same signal ending, the device sentence follows the boxes: firmware alone,
    // configuration alone, or both when unknown.
    EXPECT_EQ(unfinished_update_message(exit, c.choices), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, UnfinishedUpdate,
    ::testing::Values(
        // Every outcome the updater reaches, a failed update too, ends with 0: its window tells.
        Case{"EndedWithItsResult", "exit 0", {}, {false, 0}, std::nullopt},
        Case{"Killed",
             "kill -KILL $$",
             {},
             {true, 9},
             "Error! Ser_73914_Update ended by signal 9 (Killed) without finishing the update. The device may hold "
             "a cut firmware or configuration"
                 + again},
        Case{"CrashedWritingTheFirmware",
             "kill -SEGV $$",
             {true, true, false, false},
             {true, 11},
             "Error! Ser_73914_Update ended by signal 11 (Segmentation fault) without finishing the update. The "
             "device may hold a cut firmware"
                 + again},
        Case{"AbortedWritingTheProject",
             "kill -ABRT $$",
             {false, false, true, true},
             {true, 6},
             "Error! Ser_73914_Update ended by signal 6 (Aborted) without finishing the update. The device may hold "
             "a cut configuration"
                 + again},
        Case{"EndedWithAnErrorCode",
             "exit 3",
             {true, false, true, false},
             {false, 3},
             "Error! Ser_73914_Update ended with exit code 3 without finishing the update. The device may hold a cut "
             "firmware or configuration"
                 + again},
        // Nothing ticked: the updater was asked to write nothing.
        Case{"EndedWithAnErrorCodeAskedNothing",
             "exit 1",
             {false, false, false, false},
             {false, 1},
             "Error! Ser_73914_Update ended with exit code 1 without finishing the update."}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
