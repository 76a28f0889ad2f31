/*
 * Tests read_section_file, which reads a file meant for a numbered program section and returns
 * either its bytes or a text saying why the section cannot take it, and program_section_name,
 * which names a section for messages. Section 0 holds 131072 bytes and section 1 holds 16384. Each
 * case lays out the path, reads it, and checks that bytes are present exactly when the problem
 * text is empty.
 */
#include "project/section_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>

namespace fs = std::filesystem;

namespace {

struct Case {
    const char* name;
    int section;
    // Builds whatever stands at the path before it is read: a file of some size or a folder.
    std::function<void(const std::string& path)> lay_out;
    const char* problem; // "" when the section takes the file
    std::size_t size = 0; // the bytes taken
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class SectionFileRead : public ::testing::TestWithParam<Case> {};

TEST_P(SectionFileRead, SaysWhyTheSectionCannotTakeTheFile)
{
    const Case& c = GetParam();
    TempDir dir;
    const std::string path = dir / "file";
    c.lay_out(path);
    const SectionFile file = read_section_file(path, c.section);
    EXPECT_EQ(file.problem, c.problem);
    // The result must hold either bytes or a problem, never both and never neither.
    EXPECT_EQ(file.bytes.has_value(), std::string(c.problem).empty());
    if (file.bytes) {
        EXPECT_EQ(file.bytes->size(), c.size);
    }
}

// Writes n bytes of 'x', since only the size matters to the check.
void bytes(const std::string& path, std::size_t n) { write_file(path, std::string(n, 'x')); }

// The firmware borders are traced on both sides: 131072 bytes are taken and 131073 are refused,
// while an empty file is refused in either section.
INSTANTIATE_TEST_SUITE_P(
    Cases, SectionFileRead,
    ::testing::Values(Case{"FirmwareOfOneByte", 0, [](const std::string& p) { bytes(p, 1); }, "", 1},
                      Case{"FirmwareFillingItsSection", 0, [](const std::string& p) { bytes(p, 131072); }, "", 131072},
                      Case{"FirmwareOneByteTooLarge", 0, [](const std::string& p) { bytes(p, 131073); },
                           "is 131073 bytes; the firmware section holds 131072"},
                      Case{"EmptyFirmware", 0, [](const std::string& p) { bytes(p, 0); }, "is empty"},
                      Case{"ImageFillingItsSection", 1, [](const std::string& p) { bytes(p, 16384); }, "", 16384},
                      Case{"ImageTooLarge", 1, [](const std::string& p) { bytes(p, 300000); },
                           "is 300000 bytes; the configuration section holds 16384"},
                      Case{"EmptyImage", 1, [](const std::string& p) { bytes(p, 0); }, "is empty"},
                      Case{"Folder", 0, [](const std::string& p) { fs::create_directory(p); },
                           "cannot be read (not a regular file but a folder)"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(SectionNames, AreTheWordsMessagesUse)
{
    // Any number other than 0 and 1, including negative ones, gives "unknown".
    EXPECT_STREQ(program_section_name(0), "firmware");
    EXPECT_STREQ(program_section_name(1), "configuration");
    EXPECT_STREQ(program_section_name(2), "unknown");
    EXPECT_STREQ(program_section_name(-1), "unknown");
}

} // namespace
