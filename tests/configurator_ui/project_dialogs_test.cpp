#include "screenshots.h"
#include "tool_fixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(NewProjectDialog, RefusedNamesKeepTheDialogOpenWithTheTypedText)
{
    ToolFixture t;
    fs::create_directories(t.dir / "PROJECTS/Taken");
    TFNew_Project& d = *t.new_project;
    d.show();
    save_screenshot(&d, "new-project");
    EXPECT_EQ(d.windowTitle(), "Create New Project");
    EXPECT_EQ(d.size(), QSize(331, 136));
    EXPECT_EQ(d.E_New_Proj->geometry().topLeft(), QPoint(24, 48));
    EXPECT_EQ(d.Btn_OK->geometry(), QRect(117, 91, 90, 23));
    EXPECT_EQ(d.Btn_Cancel->geometry(), QRect(215, 91, 90, 23));

    QTest::keyClick(d.E_New_Proj, Qt::Key_Return); // Enter on an empty field
    QTest::keyClicks(d.E_New_Proj, "Taken");
    d.Btn_OK->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.E_New_Proj->text(), "Taken");
    EXPECT_EQ(t.messages.texts(), (std::vector<std::string>{
                                      "Error! Name Project is not valid",
                                      "Error! Name project is not valid because directory already exists"}));
    EXPECT_FALSE(t.ws.has_project());

    // Corrected, it goes through.
    d.E_New_Proj->setText("Fresh");
    d.Btn_OK->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(t.ws.Proj_Name, "Fresh");
}

TEST(NewProjectDialog, StartsEmptyOnEveryShowing)
{
    ToolFixture t;
    TFNew_Project& d = *t.new_project;
    d.show();
    d.E_New_Proj->setText("left over");
    d.reject();
    d.show();
    EXPECT_EQ(d.E_New_Proj->text(), "");
}

struct Preselection {
    const char* name;
    std::vector<std::string> folders;
    std::string current; // stored project name, "" for none
    std::vector<std::string> listed;
    std::string selected;
    friend void PrintTo(const Preselection& c, std::ostream* os) { *os << c.name; }
};

class OpenDialogPreselection : public ::testing::TestWithParam<Preselection> {};

TEST_P(OpenDialogPreselection, ListsProjectFoldersAndPreselects)
{
    const Preselection& c = GetParam();
    ToolFixture t;
    for (const auto& f : c.folders)
        fs::create_directories(t.dir / ("PROJECTS/" + f));
    write_file(t.dir / "PROJECTS/readme.txt", "not a project");
    if (!c.current.empty())
        t.ws.open_project(c.current);

    TFOpenConf& d = *t.open_conf;
    d.show();
    EXPECT_EQ(d.SL, c.listed);
    ASSERT_EQ(d.ListBox1->count(), static_cast<int>(c.listed.size()));
    EXPECT_EQ(d.Name_Conf, c.selected);
    if (!c.selected.empty()) {
        EXPECT_EQ(d.ListBox1->currentItem()->text().toStdString(), c.selected);
    }
    EXPECT_EQ(d.Btn_OK->isEnabled(), !c.listed.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenDialogPreselection,
    ::testing::Values(
        Preselection{"current_found_without_case", {"Alpha", "beta"}, "BETA", {"Alpha", "beta"}, "beta"},
        Preselection{"no_current_takes_first", {"beta", "Alpha"}, "", {"Alpha", "beta"}, "Alpha"},
        Preselection{"current_gone_takes_first", {"Alpha", "beta"}, "Gamma", {"Alpha", "beta"}, "Alpha"},
        Preselection{"hidden_left_out", {".git", "Line 4"}, "", {"Line 4"}, "Line 4"},
        Preselection{"nothing_to_open", {}, "", {}, ""}),
    [](const ::testing::TestParamInfo<Preselection>& info) { return std::string(info.param.name); });

TEST(OpenDialog, SelectionChangesTheNameHandedOverAndTheLayoutFollowsTheWindow)
{
    ToolFixture t;
    for (const char* f : {"Alpha", "beta", "gamma"})
        fs::create_directories(t.dir / (std::string("PROJECTS/") + f));
    TFOpenConf& d = *t.open_conf;
    d.show();
    save_screenshot(&d, "open-project");
    EXPECT_EQ(d.windowTitle(), "Open Project");
    EXPECT_EQ(d.size(), QSize(377, 351));
    EXPECT_EQ(d.ListBox1->geometry(), QRect(24, 43, 329, 249));
    EXPECT_EQ(d.Btn_OK->geometry(), QRect(165, 307, 90, 23));
    EXPECT_EQ(d.Btn_Cancel->geometry(), QRect(263, 307, 90, 23));

    QTest::keyClick(d.ListBox1, Qt::Key_Down);
    EXPECT_EQ(d.Name_Conf, "beta");

    d.resize(577, 451);
    EXPECT_EQ(d.ListBox1->geometry(), QRect(24, 43, 529, 349));
    EXPECT_EQ(d.Btn_OK->geometry(), QRect(365, 407, 90, 23));
    EXPECT_EQ(d.Btn_Cancel->geometry(), QRect(463, 407, 90, 23));
}

} // namespace
