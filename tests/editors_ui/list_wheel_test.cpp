#include "configurator/ui/TFParGen.h"
#include "tests/editors_ui/project_fixture.h"
#include "tests/support/wheel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

struct List {
    const char* name;
    friend void PrintTo(const List& c, std::ostream* os) { *os << c.name; }
    const char* shown; // with the defaults of a new project
};

class ParGenListWheel : public ProjectFixture, public testing::WithParamInterface<List> {
protected:
    TFParGen dialog{ws, messages};

    void SetUp() override
    {
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    QComboBox* list() { return control<QComboBox>(dialog, GetParam().name); }
};

// The pointer passes over a list on its way to OK: the wheel leaves its choice alone.
TEST_P(ParGenListWheel, AWheelTurnedOverTheListLeavesItsChoice)
{
    ASSERT_FALSE(list()->hasFocus());
    turn_wheel(list(), 1);
    turn_wheel(list(), 1);
    turn_wheel(list(), -1);
    EXPECT_EQ(list()->currentText().toStdString(), GetParam().shown);
    EXPECT_FALSE(list()->hasFocus()); // nor does it take the keyboard
}

INSTANTIATE_TEST_SUITE_P(Lists, ParGenListWheel,
                         testing::Values(List{"CB_CANopen_Baud", "1000K"}, List{"CB_Serial_Serial", "RS232"},
                                         List{"CB_Serial_Baud", "115200"}, List{"CB_Serial_Par", "NONE"}),
                         testing::PrintToStringParamName());

using ParGenWheel = ProjectFixture;

// A list the user has gone into with the keyboard is the one being worked in: the wheel picks.
TEST_F(ParGenWheel, AListTheUserWentIntoTakesTheWheel)
{
    TFParGen dialog{ws, messages};
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* id = control<QLineEdit>(dialog, "E_CANopen_ID");
    QTest::mouseClick(id, Qt::LeftButton);
    QTest::keyClick(id, Qt::Key_Tab);
    auto* baud = control<QComboBox>(dialog, "CB_CANopen_Baud");
    ASSERT_TRUE(baud->hasFocus());
    turn_wheel(baud, 1);
    turn_wheel(baud, 1);
    EXPECT_EQ(baud->currentText(), "500K");
}

} // namespace
