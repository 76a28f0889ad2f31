#include "tests/support/find_control.h"
#include "tests/support/screenshots.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_bytes.h"
#include "updater/sequence/auto_update.h"
#include "updater/sequence/status_lines.h"
#include "updater/ui/TFUpdate.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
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

// How a close reaches the window while the update writes the device.
struct CloseDuringUpdate {
    const char* name;
    // The user's close box (the window is asked to close, as a window manager does), or a
    // stop signal.
    bool by_the_user;
    friend void PrintTo(const CloseDuringUpdate& c, std::ostream* os) { *os << c.name; }
};

class UpdaterWindowClosed : public ::testing::TestWithParam<CloseDuringUpdate> {};

// Closing while "Write in Progress..." shows never interrupts the update. A window closed by
// the user stays in view and says why until the update has finished, then closes; a stop
// signal hides it at once, as before.
TEST_P(UpdaterWindowClosed, DuringTheUpdateLetsItFinishAndClosesTheWindowAfterwards)
{
    const CloseDuringUpdate& c = GetParam();
    TempDir dir;
    fs::create_directories(dir / "bin");
    write_file(dir / "sim73914.sim", pattern(40000, 3));
    write_file(dir / "bin/bank.bin", pattern(45, 7));
    SimProcess sim;

    std::ostringstream out;
    StatusLines lines(out);
    TFUpdate w(read_update_options({sim.device(), "FW", "FR", "PW", "PR", dir / "sim73914.sim", dir / "bin/"}), &lines);
    QSignalSpy done(&w, &TFUpdate::finished);
    QLabel* note = control<QLabel>(w, "close_note");

    bool closed = false;
    bool visible_after_close = false;
    bool note_after_close = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &w, [&] {
        if (closed || control<QLabel>(w, "LFirm")->text() != "Write in Progress...")
            return;
        closed = true;
        if (c.by_the_user)
            w.windowHandle()->close();
        else
            w.close_at_once();
        visible_after_close = w.isVisible();
        note_after_close = note->isVisible();
        if (c.by_the_user)
            save_screenshot(&w, "updater-closing"); // the window a technician sees
    });
    w.show();
    watch.start(5);
    ASSERT_TRUE(done.wait(60000));
    ASSERT_TRUE(closed) << "the write was never seen in progress";

    EXPECT_EQ(visible_after_close, c.by_the_user);
    EXPECT_EQ(note_after_close, c.by_the_user);
    if (c.by_the_user) {
        EXPECT_EQ(note->text(), close_note_text);
        // Below the progress bar, whole, inside the window.
        EXPECT_GT(note->y(), control<QProgressBar>(w, "GPB")->geometry().bottom());
        EXPECT_LE(note->geometry().bottom(), w.height());
        EXPECT_GE(note->height(), note->heightForWidth(note->width()));
    }
    // The update went to its end, and the window has closed after it.
    EXPECT_TRUE(out.str().ends_with("PROJECT : OK\nRESULT : OK\n")) << out.str();
    EXPECT_EQ(sim.memory().substr(0x4000, 40000), pattern(40000, 3));
    EXPECT_FALSE(w.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdaterWindowClosed,
                         ::testing::Values(CloseDuringUpdate{"ByTheUser", true},
                                           CloseDuringUpdate{"ByAStopSignal", false}),
                         [](const ::testing::TestParamInfo<CloseDuringUpdate>& info) {
                             return std::string(info.param.name);
                         });

TEST(UpdaterWindow, ClosingAfterTheUpdateClosesAtOnce)
{
    std::ostringstream out;
    StatusLines lines(out);
    TFUpdate w(read_update_options({"/dev/kx73914-no-such-port", "FW", "NO", "PW", "NO", "f", "p/"}), &lines);
    QSignalSpy done(&w, &TFUpdate::finished);
    w.show();
    ASSERT_TRUE(done.wait(30000));
    w.windowHandle()->close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(control<QLabel>(w, "close_note")->isVisible());
}

} // namespace
