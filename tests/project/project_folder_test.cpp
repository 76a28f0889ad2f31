/*
 * Tests write_project_folder, which turns an unpacked bank image into a project folder holding
 * ParGen.xml, RPDOs.xml, TPDOs.xml and bin/bank.bin, and which returns one report line per file.
 * The fixture's write decodes and unpacks the current image, hands the raw bytes on as well, and
 * gathers the report lines in out. Its before_placing hook lets a test make a rival's folder or
 * file appear at the target during the write. The tests cover a new folder, missing parent
 * folders, refusal when the target exists unless forced, refusal even when forced if the target
 * appears mid-write, a parent that is a file, and a write cut short by the file size limit in a
 * forked child.
 */
#include "project/bank_image_format.h"
#include "project/bank_image_unpack.h"
#include "project/project_folder.h"
#include "tests/project/image_bytes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// An image of n receive entries (COB-ID 0x181 up, Dimension 8) and the communication defaults.
Bytes image_with(std::size_t n)
{
    // The header and the entries take 12 + 3n bytes, and that offset is passed to header for both
    // of its end arguments; for n = 1 that is 15.
    const auto end = static_cast<std::uint32_t>(12 + 3 * n);
    Bytes b = header(12, end, end);
    for (std::size_t i = 0; i < n; ++i)
        b = b + Bytes{static_cast<std::uint8_t>((0x181 + i) & 0xFF), static_cast<std::uint8_t>((0x181 + i) >> 8), 8};
    // The trailing 12-byte block gives the ParGen.xml values the first test expects, such as 10, 7
    // and 10000 (0x10, 0x27 little-endian). Its last two bytes are n's low byte and a zero. For n
    // = 1 the whole image is 12 + 3 + 12 = 27 bytes.
    return b
        + Bytes{0x0A, 0x07, 0x00, 0x00, 0x00, 0x10, 0x27, 0x00, 0x07, 0x00, static_cast<std::uint8_t>(n & 0xFF), 0};
}

class ProjectFolder : public testing::Test {
protected:
    TempDir dir;
    // This relies on dir being declared above it, since members are built in declaration order and
    // dir must exist before its path is used.
    std::string project = dir / "Line3";
    Bytes image = image_with(1);

    void write(const std::string& to, bool force, const std::function<void()>& before_placing = {})
    {
        // The image is decoded and unpacked on every call, so a test that replaces image before
        // calling write gets the new one.
        for (const std::string& line :
             write_project_folder(to, unpack_bank_image(decode_bank_image(image)), image, force, before_placing))
            out << line << '\n';
    }
    std::ostringstream out;
};

TEST_F(ProjectFolder, NewFolderHoldsTheProjectAndNothingElseIsLeft)
{
    write(project, false);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"Line3"});
    EXPECT_EQ(names_in(project), (std::vector<std::string>{"ParGen.xml", "RPDOs.xml", "TPDOs.xml", "bin"}));
    EXPECT_EQ(read_file(project + "/RPDOs.xml"), "<RPDO><row COB-ID=\"0x181\" Dimension=\"8\" Mnemonic=\"\"/></RPDO>");
    // A table with no entries is written as an empty root element.
    EXPECT_EQ(read_file(project + "/TPDOs.xml"), "<TPDO/>");
    EXPECT_EQ(read_file(project + "/ParGen.xml"),
              "<Par_Gen><CANopen_ID>10</CANopen_ID><CANopen_Baud>7</CANopen_Baud><CANopen_Set_Ope>0</CANopen_Set_Ope>"
              "<CANopen_Set_Ope_Net>0</CANopen_Set_Ope_Net><CANopen_Delay>0</CANopen_Delay>"
              "<CANopen_SDO_TO>10000</CANopen_SDO_TO><Serial_Serial>0</Serial_Serial><Serial_Baud>7</Serial_Baud>"
              "<Serial_Par>0</Serial_Par></Par_Gen><!--SW_VERSION = 1.001-->");
    // bank.bin must hold the image byte for byte, not something rebuilt from the unpacked tables.
    EXPECT_EQ(read_file(project + "/bin/bank.bin"), std::string(image.begin(), image.end()));
    // The report order is RPDOs, TPDOs, ParGen, bank; the 27 bytes follow from image_with(1).
    EXPECT_EQ(out.str(),
              project + "/RPDOs.xml: 1 receive PDOs\n" + project + "/TPDOs.xml: 0 transmit PDOs\n" + project
                  + "/ParGen.xml: communication parameters\n" + project + "/bin/bank.bin: 27 bytes\n");
    EXPECT_EQ(unpacked_project_notes(unpack_bank_image(decode_bank_image(image))),
              std::vector<std::string>{"the image holds no mnemonics: the rows have empty ones"});
    // The folder gets the permissions any new folder gets.
    EXPECT_EQ(fs::status(project).permissions(), fs::status(dir / "Line3/bin").permissions());
}

TEST_F(ProjectFolder, MissingParentFoldersAreMade)
{
    // The trailing slash in the target path must still produce a folder named Line3.
    write(dir / "PROJECTS/Line3/", false);
    EXPECT_EQ(read_file(dir / "PROJECTS/Line3/bin/bank.bin"), std::string(image.begin(), image.end()));
    EXPECT_EQ(names_in(dir / "PROJECTS"), std::vector<std::string>{"Line3"});
}

struct AppearingCase {
    const char* name;
    friend void PrintTo(const AppearingCase& c, std::ostream* os) { *os << c.name; }
    bool force;
    bool folder; // a folder appears, or else a file
};

class AppearingFolder : public ProjectFolder, public testing::WithParamInterface<AppearingCase> {};

// Two writers of one new project: the one that finishes second is refused, whatever it was
// asked, and neither the other's folder nor its own hidden folder holds anything of its own.
TEST_P(AppearingFolder, IsRefusedAndNothingOfOursIsLeft)
{
    // The hook runs inside write_project_folder, after our own files exist but before they are
    // placed at the target.
    const auto appear = [&] {
        if (GetParam().folder) {
            fs::create_directory(project);
            write_file(project + "/RPDOs.xml", "theirs");
        } else {
            write_file(project, "theirs");
        }
    };
    // Force does not help: a target that appears during the write is never written into.
    EXPECT_THROW(write(project, GetParam().force, appear), ProjectFolderExists);
    // Only the rival's Line3 remains, so our hidden folder was removed after the refusal.
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"Line3"});
    if (GetParam().folder) {
        EXPECT_EQ(names_in(project), std::vector<std::string>{"RPDOs.xml"});
        EXPECT_EQ(read_file(project + "/RPDOs.xml"), "theirs");
    } else {
        EXPECT_EQ(read_file(project), "theirs");
    }
    // No report lines reach out, because the throw comes before write_project_folder returns them.
    EXPECT_EQ(out.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Writers, AppearingFolder,
                         testing::Values(AppearingCase{"Folder", false, true},
                                         AppearingCase{"FolderForced", true, true},
                                         AppearingCase{"File", false, false}),
                         [](const testing::TestParamInfo<AppearingCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ProjectFolder, ExistingFolderIsWrittenIntoOnlyWithForce)
{
    fs::create_directory(project);
    write_file(project + "/RPDOs.xml", "theirs");
    write_file(project + "/notes.txt", "kept");
    // Without force the existing folder is refused and left as it was.
    EXPECT_THROW(write(project, false), ProjectFolderExists);
    EXPECT_EQ(names_in(project), (std::vector<std::string>{"RPDOs.xml", "notes.txt"}));
    EXPECT_EQ(read_file(project + "/RPDOs.xml"), "theirs");

    write(project, true);
    // With force our files are written into the folder: RPDOs.xml is replaced, and the foreign
    // notes.txt is kept.
    EXPECT_EQ(names_in(project),
              (std::vector<std::string>{"ParGen.xml", "RPDOs.xml", "TPDOs.xml", "bin", "notes.txt"}));
    EXPECT_EQ(read_file(project + "/RPDOs.xml"), "<RPDO><row COB-ID=\"0x181\" Dimension=\"8\" Mnemonic=\"\"/></RPDO>");
    EXPECT_EQ(read_file(project + "/notes.txt"), "kept");
    // No hidden folder is left beside the project.
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"Line3"});
}

TEST_F(ProjectFolder, ParentThatIsAFileIsAnErrorAndNothingIsMade)
{
    write_file(dir / "plain", "kept");
    // A parent folder cannot be made under a plain file, and the resulting error surfaces as
    // std::system_error.
    EXPECT_THROW(write(dir / "plain/Line3", false), std::system_error);
    EXPECT_EQ(read_file(dir / "plain"), "kept");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"plain"});
}

// A write cut short the way a full disk or a kill cuts it: the file size limit is reached while
// the PDO files are written. With SIGXFSZ ignored the write fails and everything goes; with it
// at its default action the process dies there, and only the hidden folder stays: the project
// is not there, and a new try makes it.
struct CutWrite {
    const char* name;
    friend void PrintTo(const CutWrite& c, std::ostream* os) { *os << c.name; }
    bool killed;
};

class ProjectFolderCut : public ProjectFolder, public testing::WithParamInterface<CutWrite> {};

TEST_P(ProjectFolderCut, LeavesNoProjectFolder)
{
    // With 3000 entries RPDOs.xml far exceeds the 16384-byte file size limit set below, so the
    // write is cut there. The whole image is 12 + 9000 + 12 = 9024 bytes.
    image = image_with(3000); // about 140 kB of RPDOs.xml
    // The limits and the signal disposition are set only in the child, so the parent can check the
    // result and write again without them.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // SIGXFSZ by default ends the process with a core dump; a core limit of 0 keeps any core
        // file out of the test folder.
        const rlimit no_core{0, 0}, small{16384, 16384};
        ::setrlimit(RLIMIT_CORE, &no_core);
        ::setrlimit(RLIMIT_FSIZE, &small);
        // With SIGXFSZ ignored, the write that crosses the limit fails with EFBIG instead, and
        // that failure becomes a std::system_error.
        std::signal(SIGXFSZ, GetParam().killed ? SIG_DFL : SIG_IGN);
        try {
            // _exit leaves the child without running exit handlers or flushing stream buffers it
            // shares with the parent.
            write(project, false);
        } catch (const std::system_error&) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::vector<std::string> left = names_in(dir.path());
    if (GetParam().killed) {
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
        ASSERT_EQ(left.size(), 1u);
        // rfind with start position 0 checks that the name begins with the hidden folder's prefix.
        EXPECT_EQ(left[0].rfind(".Line3.partial-", 0), 0u) << left[0];
    } else {
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1); // reported
        EXPECT_EQ(left, std::vector<std::string>{});
    }

    // This runs in the parent without limits; it must succeed even when the killed child's hidden
    // folder is still there.
    write(project, false);
    EXPECT_EQ(read_file(project + "/bin/bank.bin"), std::string(image.begin(), image.end()));
}

INSTANTIATE_TEST_SUITE_P(Cuts, ProjectFolderCut,
                         testing::Values(CutWrite{"Killed", true}, CutWrite{"WriteRefused", false}),
                         [](const testing::TestParamInfo<CutWrite>& info) { return std::string(info.param.name); });

} // namespace
