/*
 * Writes a project with chosen parameters and receive and transmit tables into the fixture's
 * project folder, then builds the parameter editor and the two PDO editors in turn and passes each
 * to take. take shows the window, grabs it, checks that the grab has the window's size and that no
 * message box came up, hands the window to save_screenshot under its name, and hides it again.
 */
#include "configurator/ui/TFParGen.h"
#include "configurator/ui/TFRPdoMB.h"
#include "configurator/ui/TFTPdoMB.h"
#include "tests/editors_ui/project_fixture.h"
#include "tests/support/screenshots.h"
#include "tests/support/test_project.h"

#include <QPixmap>

namespace {

// Each window filled with a realistic project. With BREVOLT_SCREENSHOT_DIR set, the pictures
// for the user guide are saved there.
class Screenshots : public ProjectFixture {
protected:
    void take(QWidget& window, const char* name)
    {
        // Shown first, so that the grab catches the window as a user would see it opened.
        window.show();
        const QPixmap picture = window.grab();
        EXPECT_EQ(picture.size(), window.size());
        EXPECT_TRUE(messages.shown().empty());
        save_screenshot(&window, name);
        window.hide();
    }
};

TEST_F(Screenshots, OfEachEditor)
{
    TestProject project;
    project.params.CANopen_ID = "0x20";
    project.params.CANopen_Baud = 5;
    project.params.CANopen_Set_Ope = true;
    project.params.CANopen_Delay = "2";
    project.params.CANopen_SDO_TO = "5000";
    project.params.Serial_Serial = 1;
    project.params.Serial_Baud = 5;
    project.params.Serial_Par = 1;
    project.receive = {{"0x181", "8", "Drive 1 speed and torque"},
                       {"0x281", "4", "Drive 1 position"},
                       {"0x182", "2", "Valve block status"}};
    project.transmit = {{"0x201", "8", "Drive 1 set-points"}, {"0x202", "1", "Valve block outputs"}};
    project.write(ws.Proj_Dir);

    TFParGen pargen(ws, messages);
    take(pargen, "pargen");
    TFRPdoMB rpdo(ws, messages);
    take(rpdo, "rpdo");
    TFTPdoMB tpdo(ws, messages);
    take(tpdo, "tpdo");
}

} // namespace
