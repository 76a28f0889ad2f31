// What a Windows user reads of a failure: Windows's own words for the Windows error, while the
// errno value the causes are made from stays what the layers above test.

#include "platform/atomic_file.h"
#include "platform/error_text.h"
#include "platform/output_file.h"
#include "platform/port_problem.h"
#include "platform/serial/serial_port.h"
#include "platform/win32/win32_error.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <system_error>

#include <windows.h>

namespace {

struct Failure {
    std::string sentence; // what the user reads
    int error = 0; // the errno value behind it
};

struct ErrorTextCase {
    const char* name;
    std::function<Failure(const TempDir& dir)> fail;
    unsigned long windows_error; // whose words the sentence carries
    int error; // the errno value the cause is made from
    friend void PrintTo(const ErrorTextCase& c, std::ostream* os) { *os << c.name; }
};

class WindowsErrorText : public ::testing::TestWithParam<ErrorTextCase> {};

TEST_P(WindowsErrorText, TheSentenceCarriesWindowsWordsAndTheCauseStays)
{
    const ErrorTextCase& c = GetParam();
    TempDir dir;
    const Failure f = c.fail(dir);
    EXPECT_EQ(f.error, c.error);
    const std::string words = win32_text(c.windows_error);
    ASSERT_FALSE(words.empty());
    EXPECT_NE(f.sentence.find(words), std::string::npos) << f.sentence << "\nlacks: " << words;
    EXPECT_EQ(f.sentence.find(std::strerror(c.error)), std::string::npos) << f.sentence;
}

Failure thrown_by(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::system_error& e) {
        return {e.what(), e.code().value()};
    }
    return {"nothing failed", 0};
}

INSTANTIATE_TEST_SUITE_P(
    Failures, WindowsErrorText,
    ::testing::Values(ErrorTextCase{"file_in_a_missing_folder",
                                    [](const TempDir& dir) {
                                        return thrown_by(
                                            [&] { replace_file_contents(dir / "missing\\ParGen.xml", "x"); });
                                    },
                                    ERROR_PATH_NOT_FOUND, ENOENT},
                      ErrorTextCase{"report_in_a_missing_folder",
                                    [](const TempDir& dir) {
                                        try {
                                            OutputFile(dir / "missing\\report.json", false, {}, 16);
                                        } catch (const OutputFile::Refused& e) {
                                            return Failure{e.what(), ENOENT};
                                        }
                                        return Failure{"nothing failed", 0};
                                    },
                                    ERROR_PATH_NOT_FOUND, ENOENT},
                      ErrorTextCase{"port_that_is_not_there",
                                    [](const TempDir&) {
                                        SerialPort port;
                                        port.set_device_name("COM250");
                                        Failure f = thrown_by([&] { port.open(); });
                                        f.sentence = describe_open_failure("COM250", f.error).detail;
                                        return f;
                                    },
                                    ERROR_FILE_NOT_FOUND, ENOENT},
                      // A Windows error no errno value tells apart: its own words all the same.
                      ErrorTextCase{"write_protected_disk",
                                    [](const TempDir&) {
                                        return thrown_by([] { fail_win32(ERROR_WRITE_PROTECT, "E:\\report.json"); });
                                    },
                                    ERROR_WRITE_PROTECT, EACCES}),
    [](const auto& info) { return std::string(info.param.name); });

// A failure made as an errno value alone (a claim on a port that another of the suite's programs
// holds) reads as the value's usual Windows error, and the category compares as errno values do.
TEST(WindowsErrorText, AnErrnoValueAloneReadsAsItsUsualWindowsErrorAndComparesAsOne)
{
    const std::system_error busy(EBUSY, system_errors(), "COM5");
    EXPECT_TRUE(busy.code() == std::errc::device_or_resource_busy);
    EXPECT_EQ(busy.code().value(), EBUSY);
    EXPECT_NE(std::string(busy.what()).find(win32_text(win32_error_behind(EBUSY))), std::string::npos) << busy.what();
    EXPECT_NE(win32_error_behind(EBUSY), 0UL);
    // Words as strerror gives them: no closing full stop, no line break.
    const std::string words = win32_text(ERROR_FILE_NOT_FOUND);
    ASSERT_FALSE(words.empty());
    EXPECT_NE(words.back(), '.');
    EXPECT_EQ(words.find('\n'), std::string::npos);
}

} // namespace
