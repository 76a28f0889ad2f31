/*
 * Tests that read_par_gen_file and read_pdo_file report an error naming the path when something at
 * a project file's path is no readable file: a FIFO, a folder, a dangling link or a link to
 * itself. Neither reader falls back to defaults or to an empty table, and each returns without
 * blocking. Each Place's make builds its kind of object in SetUp, before every test.
 */
#include "platform/xml_document.h"
#include "project/par_gen_file.h"
#include "project/pdo_file.h"
#include "tests/support/blocking_guard.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace {

// What can stand in a project file's place without being a readable file.
struct Place {
    const char* name;
    void (*make)(const std::string& path);
    friend void PrintTo(const Place& p, std::ostream* os) { *os << p.name; }
};

const Place places[] = {
    {"fifo", [](const std::string& p) { make_fifo(p); }},
    {"folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
    {"dangling_link", [](const std::string& p) { std::filesystem::create_symlink("gone.xml", p); }},
    {"link_loop", [](const std::string& p) { std::filesystem::create_symlink(p, p); }},
};

class EditorFiles : public ::testing::TestWithParam<Place> {
protected:
    TempDir dir;
    std::string path = dir / "file.xml";
    void SetUp() override { GetParam().make(path); }
};

// Unlike a file that is not there, it is reported naming the file, and nothing waits on it.
TEST_P(EditorFiles, ParametersAreReportedNotDefaulted)
{
    std::string message;
    // The reader runs inside returns_without_blocking_on, which must report that it came back.
    EXPECT_TRUE(returns_without_blocking_on(path, [&] {
        try {
            read_par_gen_file(path);
        } catch (const XmlError& e) {
            message = e.what();
        }
    }));
    // rfind at position 0 checks that the message starts with the path followed by the fixed text.
    EXPECT_EQ(message.rfind(path + ": the file cannot be read: ", 0), 0u) << message;
}

TEST_P(EditorFiles, PdoTablesAreReportedNotEmpty)
{
    PdoFileContents contents;
    EXPECT_TRUE(returns_without_blocking_on(path, [&] { contents = read_pdo_file(path, 10); }));
    // The error comes with no rows at all, not with a partial table.
    EXPECT_TRUE(contents.rows.empty());
    ASSERT_TRUE(contents.error.has_value());
    EXPECT_EQ(contents.error->rfind(path + ": the file cannot be read: ", 0), 0u) << *contents.error;
}

INSTANTIATE_TEST_SUITE_P(Places, EditorFiles, ::testing::ValuesIn(places),
                         [](const ::testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

} // namespace
