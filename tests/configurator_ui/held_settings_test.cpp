#include "configurator/workspace/settings_file.h"
#include "tests/configurator_ui/tool_fixture.h"
#include "tests/support/held_file.h"

#include <gtest/gtest.h>

namespace {

// A settings file another program holds open cannot be read: the start says so, rather than
// forget the last project without a word.
TEST(MainWindow, SettingsFileAnotherProgramHoldsIsReportedAtStart)
{
    ToolFixture t;
    const std::string file = t.dir / "Brevolt.xml";
    write_settings(file, {"Line 4", "0.0.0.0"});
    const HeldFile other(file);
    ASSERT_TRUE(other.held());
    t.start();
    t.main->show();
    EXPECT_EQ(t.messages.texts(),
              std::vector<std::string>{file + ": the file cannot be read: another program holds it open"});
}

} // namespace
