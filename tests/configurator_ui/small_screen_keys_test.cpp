#include "configurator/ui/TFBootSer.h"
#include "tests/configurator_ui/tool_fixture.h"
#include "tests/support/find_control.h"
#include "tests/support/wheel.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// On the small screen Set Communication scrolls: the technician turns the wheel to go down to
// OK, the pointer over a list. The window scrolls; the list keeps the bit rate.
TEST(SmallScreenKeys, TheWheelOverAListScrollsTheWindowAndLeavesTheList)
{
    ToolFixture t;
    t.ws.open_project("Line 3");
    TFParGen& dialog = *t.par_gen;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* scroll = dialog.findChild<QScrollArea*>("screen_fit", Qt::FindDirectChildrenOnly);
    ASSERT_NE(scroll, nullptr) << "the dialog fits the screen: nothing to scroll";
    auto* baud = control<QComboBox>(dialog, "CB_CANopen_Baud");
    ASSERT_EQ(scroll->verticalScrollBar()->value(), 0);

    turn_wheel(baud, -1);
    turn_wheel(baud, -1);
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
    EXPECT_EQ(baud->currentText(), "1000K");
    dialog.hide();
}

// The main window's controls, which have fixed places, scroll on this screen; Tab still goes
// the way it goes on a large one. Every window opens with its first control framed.
struct TabWay {
    const char* name;
    friend void PrintTo(const TabWay& c, std::ostream* os) { *os << c.name; }
    QWidget* (*window)(ToolFixture&);
    bool scrolls; // its controls moved into a scroll area on this screen
    std::vector<const char*> stops; // from the first showing on, Tab after Tab, round to the first
};

class SmallScreenTab : public testing::TestWithParam<TabWay> {};

TEST_P(SmallScreenTab, TabGoesAsOnALargeScreenFromAVisibleFirstFocus)
{
    ToolFixture t;
    t.ws.open_project("Line 3");
    QWidget* w = GetParam().window(t);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ASSERT_EQ(w->findChild<QScrollArea*>("screen_fit", Qt::FindDirectChildrenOnly) != nullptr, GetParam().scrolls);

    QWidget* first = QApplication::focusWidget();
    ASSERT_NE(first, nullptr);
    const QImage framed = first->grab().toImage();
    std::vector<std::string> reached{first->objectName().toStdString()};
    for (std::size_t i = 1; i < GetParam().stops.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    EXPECT_EQ(reached, std::vector<std::string>(GetParam().stops.begin(), GetParam().stops.end()));
    // Round to the first control again, by the keyboard: it looks as it did at first showing.
    ASSERT_EQ(QApplication::focusWidget(), first);
    EXPECT_EQ(first->grab().toImage(), framed) << "the first control showed no focus at first";
    w->hide();
}

INSTANTIATE_TEST_SUITE_P(
    Windows, SmallScreenTab,
    testing::Values(TabWay{"MainWindow",
                           [](ToolFixture& t) -> QWidget* { return t.main.get(); },
                           true,
                           {"Btn_New", "Btn_Open", "Btn_Prm_Gen", "Btn_RPDO", "Btn_TPDO", "Btn_CreateBin", "L_Zantrel",
                            "Btn_Info", "Btn_Close", "Btn_New"}},
                    TabWay{"Wizard",
                           [](ToolFixture& t) -> QWidget* { return new TFBootSer(t.ws, t.messages, t.main.get()); },
                           false,
                           {"CB_Com", "LbButton5", "LbButton1", "LbButton3", "LbButton2", "CB_Com"}}),
    testing::PrintToStringParamName());

} // namespace
