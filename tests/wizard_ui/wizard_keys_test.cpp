#include "configurator/ui/TFBootSer.h"
#include "configurator/workspace/workspace.h"
#include "tests/support/find_control.h"
#include "tests/support/pty_pair.h"
#include "tests/support/recording_messages.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wheel.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The wizard as a keyboard and a mouse wheel meet it, over two serial ports.
class WizardKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"ttyUSB0", "ttyUSB1"}) {
            ptys.push_back(std::make_unique<PtyPair>());
            fs::create_directories(dir / ("sys/" + std::string(name) + "/device"));
            fs::create_directories(dir / "dev");
            fs::create_symlink(ptys.back()->path(), dir / ("dev/" + std::string(name)));
        }
        ws.Proj_Name = "Line 4";
        ws.Proj_Dir = dir / "PROJECTS/Line 4";
        wizard = std::make_unique<TFBootSer>(ws, messages, nullptr, PortFolders{dir / "sys", dir / "dev"});
        wizard->show();
        wizard->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.get()));
    }

    QComboBox* ports() const { return control<QComboBox>(*wizard, "CB_Com"); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QCoreApplication::processEvents();
    }

    TempDir dir;
    std::vector<std::unique_ptr<PtyPair>> ptys;
    Workspace ws;
    RecordingMessages messages;
    std::unique_ptr<TFBootSer> wizard;
};

struct FocusKey {
    const char* name;
    friend void PrintTo(const FocusKey& c, std::ostream* os) { *os << c.name; }
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

class WizardOptionsFocus : public WizardKeys, public testing::WithParamInterface<FocusKey> {};

// After Next the options cover the steps: the keys go round the options only, and the port
// shown as ready is the port the updater gets.
TEST_P(WizardOptionsFocus, EveryStopLiesInTheOptionsPanel)
{
    QTest::mouseClick(control<QPushButton>(*wizard, "LbButton1"), Qt::LeftButton); // Connect
    QTest::mouseClick(control<QPushButton>(*wizard, "LbButton2"), Qt::LeftButton); // Next
    auto* panel = control<QFrame>(*wizard, "Panel1");
    ASSERT_TRUE(panel->isVisible());
    const QString port = ports()->currentText();

    for (int i = 0; i <= 12; ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(panel->isAncestorOf(focus) && focus->isVisible())
            << "stop " << i << ": " << focus->objectName().toStdString() << " lies outside the options";
        press(GetParam().key, GetParam().modifiers);
        press(Qt::Key_Down); // on whatever took the focus
    }
    EXPECT_EQ(ports()->currentText(), port);
    EXPECT_TRUE(wizard->Com_select); // no Connect was pressed again unseen
    EXPECT_TRUE(wizard->isVisible()); // nor Cancel
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Keys, WizardOptionsFocus,
                         testing::Values(FocusKey{"Tab", Qt::Key_Tab, Qt::NoModifier},
                                         FocusKey{"ShiftTab", Qt::Key_Backtab, Qt::ShiftModifier},
                                         FocusKey{"Right", Qt::Key_Right, Qt::NoModifier},
                                         FocusKey{"Up", Qt::Key_Up, Qt::NoModifier}),
                         testing::PrintToStringParamName());

// The port list changes only when the user works in it: a wheel turned over it, on the way to
// Connect, leaves the port chosen, also while the list has the focus the wizard opens with.
TEST_F(WizardKeys, AWheelTurnedOverThePortListLeavesThePort)
{
    ASSERT_EQ(QApplication::focusWidget(), ports());
    ASSERT_EQ(ports()->currentText(), "ttyUSB0");
    turn_wheel(ports(), -1);
    EXPECT_EQ(ports()->currentText(), "ttyUSB0");
    QTest::mouseClick(control<QPushButton>(*wizard, "LbButton1"), Qt::LeftButton); // the focus on Connect
    turn_wheel(ports(), -1);
    EXPECT_EQ(ports()->currentText(), "ttyUSB0");
}

// A keyboard user sees where the keys go as soon as the wizard opens: its first control has the
// focus and shows it, as it does once Tab and Shift+Tab have brought the focus back to it.
TEST_F(WizardKeys, TheFirstControlShowsTheFocusAtFirstShowing)
{
    ASSERT_EQ(QApplication::focusWidget(), ports());
    const QImage focused = ports()->grab().toImage();
    press(Qt::Key_Tab);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), ports());
    EXPECT_EQ(ports()->grab().toImage(), focused) << "the port list showed no focus at first";
}

} // namespace
