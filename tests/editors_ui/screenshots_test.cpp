#include "configurator/ui/TFParGen.h"
#include "configurator/ui/TFRPdoMB.h"
#include "configurator/ui/TFTPdoMB.h"
#include "tests/editors_ui/project_fixture.h"
#include "tests/support/screenshots.h"

#include <QPixmap>

namespace {

// Each window filled with a realistic project. With BREVOLT_SCREENSHOT_DIR set, the pictures
// for the user guide are saved there.
class Screenshots : public ProjectFixture {
protected:
    void take(QWidget& window, const char* name)
    {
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
    write_file(ws.ParGen_File,
               "<Par_Gen><CANopen_ID>0x20</CANopen_ID><CANopen_Baud>5</CANopen_Baud>"
               "<CANopen_Set_Ope>1</CANopen_Set_Ope><CANopen_Set_Ope_Net>0</CANopen_Set_Ope_Net>"
               "<CANopen_Delay>2</CANopen_Delay><CANopen_SDO_TO>5000</CANopen_SDO_TO>"
               "<Serial_Serial>1</Serial_Serial><Serial_Baud>5</Serial_Baud>"
               "<Serial_Par>1</Serial_Par></Par_Gen>");
    write_file(ws.RPDOs_File,
               "<RPDO><row COB-ID=\"0x181\" Dimension=\"8\" Mnemonic=\"Drive 1 speed and torque\"/>"
               "<row COB-ID=\"0x281\" Dimension=\"4\" Mnemonic=\"Drive 1 position\"/>"
               "<row COB-ID=\"0x182\" Dimension=\"2\" Mnemonic=\"Valve block status\"/></RPDO>");
    write_file(ws.TPDOs_File,
               "<TPDO><row COB-ID=\"0x201\" Dimension=\"8\" Mnemonic=\"Drive 1 set-points\"/>"
               "<row COB-ID=\"0x202\" Dimension=\"1\" Mnemonic=\"Valve block outputs\"/></TPDO>");

    TFParGen pargen(ws, messages);
    take(pargen, "pargen");
    TFRPdoMB rpdo(ws, messages);
    take(rpdo, "rpdo");
    TFTPdoMB tpdo(ws, messages);
    take(tpdo, "tpdo");
}

} // namespace
