#include "tests/support/find_control.h"
#include "tests/support/screenshots.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"
#include "updater/sequence/auto_update.h"
#include "updater/sequence/status_lines.h"
#include "updater/ui/TFUpdate.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

QColor text_colour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

TEST(UpdaterWindow, WithoutArgumentsShowsTheEmptyServicePanel)
{
    TFUpdate w(read_update_options({}));
    w.show();
    save_screenshot(&w, "updater-manual");
    EXPECT_EQ(w.windowTitle(), "UP73914 Serial Update");
    EXPECT_EQ(w.size(), QSize(442, 237));
    EXPECT_TRUE(control<QFrame>(w, "Panel_Button")->isVisible());
    EXPECT_FALSE(control<QFrame>(w, "Panel_Auto")->isVisible());
    EXPECT_EQ(control<QFrame>(w, "Panel_Button")->y(), 8);
    EXPECT_EQ(control<QFrame>(w, "Panel_Button")->palette().color(QPalette::Window), QColor(Qt::yellow));
    EXPECT_FALSE(control<QComboBox>(w, "CB_ComPort")->isVisible());
    EXPECT_EQ(control<QComboBox>(w, "CB_ComPort")->currentText(), "Com1");
    EXPECT_FALSE(control<QTimer>(w, "T_Avvio_Auto")->isActive());
    EXPECT_EQ(w.sequence()->arm_SER(), nullptr); // no worker
}

TEST(UpdaterWindow, AutomaticModeLaysOutTheStatusPanel)
{
    TFUpdate w(read_update_options({"/dev/null-port", "FW", "NO", "NO", "NO", "f", "p/"}));
    control<QTimer>(w, "T_Avvio_Auto")->stop(); // only the layout is looked at here
    w.show();
    EXPECT_EQ(w.size(), QSize(402, 162));
    EXPECT_TRUE(control<QFrame>(w, "Panel_Auto")->isVisible());
    EXPECT_FALSE(control<QFrame>(w, "Panel_Button")->isVisible());

    // The status lines are in Verdana 8 points, the values bold; the version keeps the
    // window's Tahoma.
    struct Expected {
        const char* name;
        QString text;
        QPoint at;
        bool bold;
        const char* family;
    };
    const Expected labels[] = {
        {"Label4", "INIT :", {16, 16}, false, "Verdana"},         {"LInit", "Waiting...", {56, 16}, true, "Verdana"},
        {"Label6", "FIRMWARE :", {16, 48}, false, "Verdana"},     {"LFirm", "Waiting...", {96, 48}, true, "Verdana"},
        {"Label8", "PROJECT :", {16, 80}, false, "Verdana"},      {"LProj", "Waiting...", {88, 80}, true, "Verdana"},
        {"StaticText1", "Ver. 1.100", {336, 8}, false, "Tahoma"},
    };
    for (const auto& e : labels) {
        const QLabel* label = control<QLabel>(w, e.name);
        EXPECT_EQ(label->text(), e.text);
        EXPECT_EQ(label->pos(), e.at) << e.text.toStdString();
        EXPECT_EQ(label->font().bold(), e.bold) << e.text.toStdString();
        EXPECT_EQ(label->font().family().toStdString(), e.family) << e.text.toStdString();
        EXPECT_EQ(label->font().pointSize(), 8) << e.text.toStdString();
    }
    EXPECT_EQ(control<QProgressBar>(w, "GPB")->geometry(), QRect(16, 120, 369, 16));
    EXPECT_EQ(control<QProgressBar>(w, "GPB")->value(), 0);
    EXPECT_EQ(control<QTimer>(w, "T_Avvio_Auto")->interval(), 300);
    EXPECT_EQ(control<QTimer>(w, "T_Auto")->interval(), 100);
}

TEST(UpdaterWindow, UpdateRunsFromTheStartTimerAndLeavesItsResultOnTheLabels)
{
    TempDir dir;
    fs::create_directories(dir / "bin");
    std::string firmware(3000, '\0');
    for (std::size_t i = 0; i < firmware.size(); ++i)
        firmware[i] = static_cast<char>(i * 13);
    write_file(dir / "sim73914.sim", firmware);
    write_file(dir / "bin/bank.bin", std::string(24, '\x07'));
    SimProcess sim;

    std::ostringstream out;
    StatusLines lines(out);
    TFUpdate w(read_update_options({sim.device(), "FW", "FR", "PW", "PR", dir / "sim73914.sim", dir / "bin/"}), &lines);
    QSignalSpy done(&w, &TFUpdate::finished);
    w.show();
    EXPECT_TRUE(control<QTimer>(w, "T_Avvio_Auto")->isActive());
    ASSERT_TRUE(done.wait(60000));
    save_screenshot(&w, "updater");

    EXPECT_FALSE(control<QTimer>(w, "T_Avvio_Auto")->isActive());
    EXPECT_TRUE(w.isVisible()); // the window stays until the user closes it
    EXPECT_EQ(control<QComboBox>(w, "CB_ComPort")->currentText().toStdString(), sim.device());
    for (QLabel* l : {control<QLabel>(w, "LInit"), control<QLabel>(w, "LFirm"), control<QLabel>(w, "LProj")}) {
        EXPECT_EQ(l->text(), "OK");
        EXPECT_EQ(text_colour(l), QColor(0, 255, 0));
    }
    EXPECT_NE(out.str().find("RESULT : OK"), std::string::npos);
}

TEST(UpdaterWindow, MissingDeviceIsShownInRed)
{
    std::ostringstream out;
    StatusLines lines(out);
    TFUpdate w(read_update_options({"/dev/kx73914-no-such-port", "FW", "NO", "PW", "NO", "f", "p/"}), &lines);
    QSignalSpy done(&w, &TFUpdate::finished);
    w.show();
    ASSERT_TRUE(done.wait(30000));
    EXPECT_EQ(control<QLabel>(w, "LInit")->text(), "Device Not Found");
    EXPECT_EQ(text_colour(control<QLabel>(w, "LInit")), QColor(255, 0, 0));
    EXPECT_EQ(control<QLabel>(w, "LFirm")->text(), "Waiting...");
    EXPECT_EQ(text_colour(control<QLabel>(w, "LFirm")), QColor(0, 0, 0));
    EXPECT_EQ(out.str(),
              "INIT : Waiting...\nFIRMWARE : Waiting...\nPROJECT : Waiting...\n"
              "INIT : Device Not Found\nRESULT : FAILED\n");
}

} // namespace
