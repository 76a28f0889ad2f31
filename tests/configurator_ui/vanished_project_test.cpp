#include "configurator/workspace/project_store.h"
#include "configurator/workspace/settings_file.h"
#include "configurator/workspace/write_failure.h"
#include "platform/app_dir.h"
#include "tests/configurator_ui/tool_fixture.h"
#include "tests/support/find_control.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <ostream>

namespace fs = std::filesystem;

namespace {

const std::string banner = "www.brevolt.example - Brevolt UP73914 - CANopen / RS232 / RS485 ";

// The project "Line 4" current in a shown main window, its folder then deleted by someone else.
class VanishedProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(create_project(t.ws, "Line 4"), "");
        t.main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(t.main.get()));
        folder = t.ws.Proj_Dir;
    }

    // The remembered-project state: the name kept, no folder, title and label saying so.
    void expect_remembered() const
    {
        EXPECT_EQ(t.ws.Proj_Name, "Line 4");
        EXPECT_EQ(t.ws.Proj_Dir, "");
        EXPECT_EQ(t.main->windowTitle().toStdString(), banner + " : no project open");
        EXPECT_EQ(control<QLabel>(*t.main, "L_Project")->text(), "No project open: the folder of Line 4 is gone");
    }

    // Presses the step; an editor it would show is closed again at once.
    void press(QPushButton* step)
    {
        for (QDialog* d : std::initializer_list<QDialog*>{t.par_gen.get(), t.rpdo.get(), t.tpdo.get()})
            ToolFixture::while_modal(d, [] {});
        QTest::mouseClick(step, Qt::LeftButton);
    }

    std::string gone_message() const
    {
        Workspace was = t.ws;
        was.Proj_Dir = folder;
        return vanished_project_message(was);
    }

    ToolFixture t;
    std::string folder;
};

struct Step {
    const char* button;
    friend void PrintTo(const Step& s, std::ostream* os) { *os << s.button; }
};

class VanishedProjectSteps : public VanishedProject, public ::testing::WithParamInterface<Step> {};

TEST_P(VanishedProjectSteps, RefuseWithTheReasonAndTheProjectIsNoLongerCurrent)
{
    fs::remove_all(folder);
    QPushButton* step = control<QPushButton>(*t.main, GetParam().button);
    press(step);
    EXPECT_EQ(t.messages.shown(),
              (std::vector<RecordingMessages::Shown>{{RecordingMessages::Kind::Error, gone_message()}}));
    expect_remembered();
    EXPECT_FALSE(fs::exists(folder)); // nothing made it again

    // The steps keep saying why, as long as no other project is current.
    t.messages.clear();
    press(step);
    EXPECT_EQ(t.messages.texts(), std::vector<std::string>{gone_message()});

    // The name is remembered into the next run, which finds the project again once it is back.
    t.main->close();
    EXPECT_EQ(read_settings(t.dir / "Brevolt.xml").Proj_Name, "Line 4");
    fs::create_directories(folder);
    t.start();
    EXPECT_EQ(t.ws.Proj_Dir, folder);
}

INSTANTIATE_TEST_SUITE_P(Steps, VanishedProjectSteps,
                         ::testing::Values(Step{"Btn_Prm_Gen"}, Step{"Btn_RPDO"}, Step{"Btn_TPDO"},
                                           Step{"Btn_CreateBin"}),
                         [](const ::testing::TestParamInfo<Step>& info) { return std::string(info.param.button); });

struct Editor {
    const char* name;
    const char* step;
    QDialog* (*dialog)(ToolFixture&);
    const char* ok;
    const char* file;
    friend void PrintTo(const Editor& e, std::ostream* os) { *os << e.name; }
};

class VanishedProjectEditors : public VanishedProject, public ::testing::WithParamInterface<Editor> {};

// The folder goes while an editor is open: its OK says so and what to do, the editor stays open
// for the user to put the folder back; once it is closed the project is no longer current.
TEST_P(VanishedProjectEditors, SayTheFolderIsGoneAndTheMainWindowFollows)
{
    const Editor& e = GetParam();
    QDialog* dialog = e.dialog(t);
    bool open_after_ok = false;
    ToolFixture::while_modal(dialog, [&] {
        fs::remove_all(folder);
        QTest::mouseClick(control<QPushButton>(*dialog, e.ok), Qt::LeftButton);
        open_after_ok = dialog->isVisible();
    });
    QTest::mouseClick(control<QPushButton>(*t.main, e.step), Qt::LeftButton);
    EXPECT_TRUE(open_after_ok);
    EXPECT_EQ(t.messages.texts(),
              std::vector<std::string>{"Error! Cannot write file " + join_path(folder, e.file)
                                       + ": the folder of project \"Line 4\", " + folder
                                       + ", is gone: it was deleted, moved or renamed. Put the folder back and try "
                                         "again, or open or create another project."});
    expect_remembered();
}

INSTANTIATE_TEST_SUITE_P(
    Editors, VanishedProjectEditors,
    ::testing::Values(
        Editor{"ParGen", "Btn_Prm_Gen", [](ToolFixture& t) -> QDialog* { return t.par_gen.get(); }, "Btn_OK",
               "ParGen.xml"},
        Editor{"RPdoMB", "Btn_RPDO", [](ToolFixture& t) -> QDialog* { return t.rpdo.get(); }, "bitbtn1", "RPDOs.xml"},
        Editor{"TPdoMB", "Btn_TPDO", [](ToolFixture& t) -> QDialog* { return t.tpdo.get(); }, "bitbtn1", "TPDOs.xml"}),
    [](const ::testing::TestParamInfo<Editor>& info) { return std::string(info.param.name); });

// Coming back to the tool after deleting the folder elsewhere: the window stops naming the
// project before any step is pressed.
TEST_F(VanishedProject, ActivatingTheMainWindowShowsThatTheProjectIsGone)
{
    QWidget elsewhere; // another window the user was working in
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    fs::remove_all(folder);
    EXPECT_EQ(t.ws.Proj_Dir, folder);

    t.main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.main.get()));
    expect_remembered();
    EXPECT_TRUE(t.messages.shown().empty()); // told by the window, and by the steps when pressed
}

} // namespace
