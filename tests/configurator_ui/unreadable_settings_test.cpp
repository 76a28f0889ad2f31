#include "tests/configurator_ui/tool_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A settings file that cannot be looked at is not taken for a missing one without a word.
TEST(MainWindow, SettingsFileThatCannotBeReadIsReportedAtStart)
{
    ToolFixture t;
    std::filesystem::create_symlink(t.dir / "nowhere.xml", t.dir / "Brevolt.xml");
    t.start();
    t.main->show();
    ASSERT_EQ(t.messages.texts().size(), 1u);
    EXPECT_TRUE(t.messages.texts()[0].starts_with(t.dir / "Brevolt.xml" + ": the file cannot be read: "))
        << t.messages.texts()[0];
}

} // namespace
