#include "configurator/ui/user_input_hold.h"
#include "configurator/workspace/project_store.h"
#include "tests/configurator_ui/tool_fixture.h"
#include "tests/support/find_control.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// How the user asks for the main window while a dialog of it is minimised: restoring it from
// the task bar, or activating it where the window system lets a blocked window be activated.
enum class Ask { restore, activate };

struct ModalCase {
    const char* name;
    const char* button; // on the main window, showing the dialog
    QDialog* (*dialog)(ToolFixture&);
    Ask ask;
    friend void PrintTo(const ModalCase& c, std::ostream* os) { *os << c.name; }
};

class ModalDialogReturns : public ::testing::TestWithParam<ModalCase> {};

// A minimised dialog would leave the main window blocked, ignoring every click: the main window
// goes to the task bar with it, and asking for it there brings the dialog back, restored, raised
// and active, with the main window behind it.
TEST_P(ModalDialogReturns, WhenTheMainWindowIsAskedForWhileItIsMinimised)
{
    const ModalCase& c = GetParam();
    ToolFixture t;
    ASSERT_EQ(create_project(t.ws, "Line 4"), "");
    t.main->show();
    t.main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.main.get()));

    QDialog* dialog = c.dialog(t);
    bool minimised = false;
    bool main_minimised = false;
    bool back = false;
    bool active = false;
    bool main_back = false;
    ToolFixture::while_modal(dialog, [&] {
        dialog->showMinimized();
        minimised = QTest::qWaitFor([&] { return dialog->isMinimized(); });
        main_minimised = QTest::qWaitFor([&] { return t.main->isMinimized(); });
        if (c.ask == Ask::restore)
            t.main->showNormal();
        else
            t.main->activateWindow();
        back = QTest::qWaitFor([&] { return !dialog->isMinimized(); });
        active = QTest::qWaitForWindowActive(dialog);
        main_back = QTest::qWaitFor([&] { return !t.main->isMinimized(); });
    });
    QTest::mouseClick(control<QPushButton>(*t.main, c.button), Qt::LeftButton);
    EXPECT_TRUE(minimised);
    EXPECT_TRUE(main_minimised);
    EXPECT_TRUE(back);
    EXPECT_TRUE(active);
    EXPECT_TRUE(main_back);
    EXPECT_TRUE(t.messages.shown().empty()) << t.messages.texts().front();
}

QDialog* open_conf(ToolFixture& t) { return t.open_conf.get(); }
QDialog* new_project(ToolFixture& t) { return t.new_project.get(); }
QDialog* about(ToolFixture& t) { return t.about.get(); }
QDialog* par_gen(ToolFixture& t) { return t.par_gen.get(); }
QDialog* rpdo(ToolFixture& t) { return t.rpdo.get(); }
QDialog* tpdo(ToolFixture& t) { return t.tpdo.get(); }

INSTANTIATE_TEST_SUITE_P(Dialogs, ModalDialogReturns,
                         ::testing::Values(ModalCase{"OpenProject_activated", "Btn_Open", open_conf, Ask::activate},
                                           ModalCase{"OpenProject_restored", "Btn_Open", open_conf, Ask::restore},
                                           ModalCase{"NewProject_activated", "Btn_New", new_project, Ask::activate},
                                           ModalCase{"About_restored", "Btn_Info", about, Ask::restore},
                                           ModalCase{"SetCommunication_activated", "Btn_Prm_Gen", par_gen,
                                                     Ask::activate},
                                           ModalCase{"ReceivePdos_restored", "Btn_RPDO", rpdo, Ask::restore},
                                           ModalCase{"TransmitPdos_activated", "Btn_TPDO", tpdo, Ask::activate}),
                         [](const ::testing::TestParamInfo<ModalCase>& info) { return std::string(info.param.name); });

// While the tool waits for the updater its windows stay behind the updater's: nothing here
// moves them.
TEST(ModalReturn, StandsAsideWhileTheToolWaitsForTheUpdater)
{
    ToolFixture t;
    t.main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(t.main.get()));
    bool minimised = false;
    bool main_minimised = true;
    ToolFixture::while_modal(t.about.get(), [&] {
        UserInputHold hold(t.about.get());
        t.about->showMinimized();
        minimised = QTest::qWaitFor([&] { return t.about->isMinimized(); });
        hold.handle_pending_events();
        main_minimised = t.main->isMinimized();
        t.about->showNormal();
    });
    QTest::mouseClick(control<QPushButton>(*t.main, "Btn_Info"), Qt::LeftButton);
    EXPECT_TRUE(minimised);
    EXPECT_FALSE(main_minimised);
}

} // namespace
