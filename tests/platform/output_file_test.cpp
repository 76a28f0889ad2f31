#include "platform/output_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The room is taken when the output is named: a disk that cannot hold it is known before the
// work, and nothing is left behind. (The file size limit stands in for a full disk.)
TEST(OutputFile, RoomThatTheDiskCannotGiveIsRefusedAtOnce)
{
    TempDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit small{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &small);
        std::signal(SIGXFSZ, SIG_IGN);
        try {
            OutputFile report(dir / "report.json", false, {}, 65536);
        } catch (const OutputFile::Refused& e) {
            ::_exit(std::string(e.what()) == "cannot be written there: File too large" ? 1 : 2);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(OutputFile, AnInputIsNeverReplacedEvenUnderAnotherName)
{
    TempDir dir;
    write_file(dir / "fw.sim", "firmware");
    std::filesystem::create_hard_link(dir / "fw.sim", dir / "report.json");
    try {
        OutputFile report(dir / "report.json", true, {{dir / "fw.sim", "the firmware file"}}, 100);
        FAIL() << "taken";
    } catch (const OutputFile::Refused& e) {
        EXPECT_EQ(std::string(e.what()), "is the firmware file " + dir / "fw.sim" + " of this run");
        EXPECT_FALSE(e.taken());
    }
    EXPECT_EQ(read_file(dir / "fw.sim"), "firmware");
}

// A content that could not be put in place (a file that came in its place meanwhile) keeps no
// later one from being put there once the way is clear: a report is tried again at the next
// device's end.
TEST(OutputFile, AFailedPutLeavesTheNextOneFree)
{
    TempDir dir;
    OutputFile report(dir / "report.json", false, {}, 4096);
    write_file(dir / "report.json", "another program's");
    EXPECT_THROW(report.put("{\"devices\":1}"), std::system_error);
    EXPECT_EQ(read_file(dir / "report.json"), "another program's");
    std::filesystem::remove(dir / "report.json");
    report.put("{\"devices\":2}");
    EXPECT_EQ(read_file(dir / "report.json"), "{\"devices\":2}");
    report.commit("{\"devices\":3}");
    EXPECT_EQ(read_file(dir / "report.json"), "{\"devices\":3}");
    // Nothing left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(OutputFile, WritesANewFileAndReplacesAnOldOneWhenAllowed)
{
    TempDir dir;
    OutputFile(dir / "new.json", false, {}, 4096).commit("{\"run\":1}");
    EXPECT_EQ(read_file(dir / "new.json"), "{\"run\":1}");
    try {
        OutputFile again(dir / "new.json", false, {}, 4096);
        FAIL() << "replaced";
    } catch (const OutputFile::Refused& e) {
        EXPECT_TRUE(e.taken());
    }
    OutputFile(dir / "new.json", true, {}, 4096).commit("{\"run\":2}");
    EXPECT_EQ(read_file(dir / "new.json"), "{\"run\":2}");
}

} // namespace

namespace {

// A content that grows is put in place whole each time, as a new file first; what took the
// file's place meanwhile (another program's file) is never replaced, and stays as it is.
TEST(OutputFile, AGrowingContentReplacesOnlyTheFilePutThereLast)
{
    TempDir dir;
    {
        OutputFile report(dir / "report.json", false, {}, 4096);
        report.put("{\"devices\":1}");
        EXPECT_EQ(read_file(dir / "report.json"), "{\"devices\":1}");
        report.put("{\"devices\":2}");
        EXPECT_EQ(read_file(dir / "report.json"), "{\"devices\":2}");
        report.commit("{\"devices\":3}");
        EXPECT_EQ(read_file(dir / "report.json"), "{\"devices\":3}");
    }
    OutputFile report(dir / "other.json", false, {}, 4096);
    report.put("{\"devices\":1}");
    std::filesystem::remove(dir / "other.json");
    write_file(dir / "other.json", "not ours");
    EXPECT_THROW(report.commit("{\"devices\":2}"), std::system_error);
    EXPECT_EQ(read_file(dir / "other.json"), "not ours");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "nothing left beside it";
}

} // namespace
