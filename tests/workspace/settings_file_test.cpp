#include "configurator/workspace/settings_file.h"
#ifndef _WIN32 // FIFOs and other users: Linux only
#include "tests/support/blocking_guard.h"
#include "tests/support/child_process.h"
#endif
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

namespace {

struct Case {
    const char* name;
    // nullptr writes no file, unlike "", which writes an empty one.
    const char* file; // nullptr: no file at all
    const char* project;
    const char* ip;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class SettingsRead : public ::testing::TestWithParam<Case> {};

TEST_P(SettingsRead, ReadsEachValueOnItsOwn)
{
    const Case& c = GetParam();
    TempDir dir;
    if (c.file)
        write_file(dir / "Brevolt.xml", c.file);
    const Settings s = read_settings(dir / "Brevolt.xml");
    EXPECT_EQ(s.Proj_Name, c.project);
    EXPECT_EQ(s.Last_IP, c.ip);
}

// The table gives the reader's rules: the root's name is not checked, yet a declaration or a
// comment before the root gives defaults for both values. A missing lastipadd defaults only the
// address, and an element holding markup instead of text reads as "". CDATA counts as text,
// whitespace between elements is ignored, and a file cut short gives defaults.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsRead,
    ::testing::Values(
        Case{"missing", nullptr, "", "0.0.0.0"},
        Case{"complete",
             "<Conf_Settings><lastproj><projectname>Line4</projectname></lastproj>"
             "<lastipadd><ipaddress>192.168.1.20</ipaddress></lastipadd></Conf_Settings>",
             "Line4", "192.168.1.20"},
        Case{"other_root_name",
             "<Anything><lastproj><projectname>P</projectname></lastproj>"
             "<lastipadd><ipaddress>1.2.3.4</ipaddress></lastipadd></Anything>",
             "P", "1.2.3.4"},
        Case{"declaration_first",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Conf_Settings><lastproj><projectname>P</projectname>"
             "</lastproj><lastipadd><ipaddress>1.2.3.4</ipaddress></lastipadd></Conf_Settings>",
             "", "0.0.0.0"},
        Case{"comment_first",
             "<!--x--><Conf_Settings><lastproj><projectname>P</projectname></lastproj></Conf_Settings>", "", "0.0.0.0"},
        Case{"no_lastipadd", "<Conf_Settings><lastproj><projectname>P</projectname></lastproj></Conf_Settings>", "P",
             "0.0.0.0"},
        Case{"empty_elements",
             "<Conf_Settings><lastproj><projectname></projectname></lastproj>"
             "<lastipadd><ipaddress/></lastipadd></Conf_Settings>",
             "", "0.0.0.0"},
        Case{"not_plain_text",
             "<Conf_Settings><lastproj><projectname><b>P</b></projectname></lastproj>"
             "<lastipadd><ipaddress>any text at all</ipaddress></lastipadd></Conf_Settings>",
             "", "any text at all"},
        Case{"cdata",
             "<Conf_Settings><lastproj><projectname><![CDATA[A & B]]></projectname></lastproj></Conf_Settings>",
             "A & B", "0.0.0.0"},
        Case{"whitespace_between",
             "<Conf_Settings>\n  <lastproj>\n    <projectname>P</projectname>\n  </lastproj>\n</Conf_Settings>\n", "P",
             "0.0.0.0"},
        Case{"not_well_formed", "<Conf_Settings><lastproj>", "", "0.0.0.0"}, Case{"empty_file", "", "", "0.0.0.0"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Something at the settings file's place that is not a readable file holds nothing up: the
// defaults stand in, and the problem is kept, naming the file, unlike a file that is not there.
#ifndef _WIN32 // a FIFO has no counterpart on Windows
TEST(SettingsRead, AnUnreadableFileGivesTheDefaultsWithoutWaitingAndSaysSo)
{
    TempDir dir;
    const std::string path = dir / "Brevolt.xml";
    using Make = void (*)(const std::string&);
    // The three makers put a FIFO, a symlink to a missing target and a directory at the path, and
    // each goes through the same checks. Make is a plain function pointer, so the lambdas may
    // capture nothing.
    for (const Make make : {Make{[](const std::string& p) { make_fifo(p); }},
                            Make{[](const std::string& p) { std::filesystem::create_symlink("gone", p); }},
                            Make{[](const std::string& p) { std::filesystem::create_directory(p); }}}) {
        // Clears what the previous maker left; the directory it made is empty, so remove deletes
        // it too.
        std::filesystem::remove(path);
        make(path);
        Settings s;
        // Opening a FIFO that has no writer would block, so the read must come back anyway.
        EXPECT_TRUE(returns_without_blocking_on(path, [&] { s = read_settings(path); }));
        EXPECT_EQ(s.Proj_Name, "");
        EXPECT_EQ(s.Last_IP, "0.0.0.0");
        const auto problem = settings_file_problem(path);
        ASSERT_TRUE(problem.has_value());
        // Only the start is fixed; the system's reason after it differs from maker to maker.
        EXPECT_EQ(problem->rfind(path + ": the file cannot be read: ", 0), 0u) << *problem;
    }
    std::filesystem::remove(path);
    // A file that is simply absent is no problem, and neither is a proper file written afterwards.
    EXPECT_FALSE(settings_file_problem(path).has_value());
    write_settings(path, {"P", "1.2.3.4"});
    EXPECT_FALSE(settings_file_problem(path).has_value());
}

// A regular file is a problem too when it does not open for this user.
TEST(SettingsRead, AFileThisUserMayNotReadIsTold)
{
    TempDir dir;
    const std::string path = dir / "Brevolt.xml";
    write_settings(path, {"P", "1.2.3.4"});
    // The other user must be able to enter dir, so that the denial comes from the file itself and
    // not from its folder.
    allow_unprivileged_user(dir.path());
    keep_from_unprivileged_user(path);
    // The check runs as that user and comes back as text; value_or yields text that fails the
    // comparison visibly when no problem is found.
    EXPECT_EQ(text_as_unprivileged_user([&] { return settings_file_problem(path).value_or("no problem"); }),
              path + ": the file cannot be read: Permission denied");
}
#endif

TEST(SettingsWrite, WritesExactlyTheTwoValuesWithoutDeclarationOrIndentation)
{
    TempDir dir;
    write_settings(dir / "Brevolt.xml", {"My Project", "10.0.0.1"});
    // Exact bytes: no declaration, no newlines, no indentation.
    EXPECT_EQ(read_file(dir / "Brevolt.xml"),
              "<Conf_Settings><lastproj><projectname>My Project</projectname></lastproj>"
              "<lastipadd><ipaddress>10.0.0.1</ipaddress></lastipadd></Conf_Settings>");
}

TEST(SettingsWrite, WhatIsWrittenReadsBackUnchanged)
{
    TempDir dir;
    // An empty name, and a name full of markup characters and quotes, show that writing escapes
    // them and reading undoes it; the address is not checked as an address.
    for (const Settings& s : {Settings{"", "0.0.0.0"}, Settings{"a<b>&\"c\"", "not an address"}}) {
        write_settings(dir / "Brevolt.xml", s);
        const Settings back = read_settings(dir / "Brevolt.xml");
        EXPECT_EQ(back.Proj_Name, s.Proj_Name);
        EXPECT_EQ(back.Last_IP, s.Last_IP);
    }
}

} // namespace
