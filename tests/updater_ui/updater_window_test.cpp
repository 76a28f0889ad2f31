#include "configurator/image/bank_image_builder.h"
#include "platform/error_text.h"
#include "platform/ui/window_style.h"
#include "tests/support/find_control.h"
#include "tests/support/screenshots.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_bytes.h"
#include "tests/support/test_project.h"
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

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <sstream>

#include <signal.h>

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
    EXPECT_EQ(w.sequence()->session(), nullptr); // no device session, no worker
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
        // Lime cannot be read on the window's grey: it is lit on a dark ground.
        EXPECT_GE(contrast_ratio(text_colour(l), l->palette().color(QPalette::Window)), 3.0);
        EXPECT_TRUE(l->autoFillBackground());
    }
    // The last word says what to do now.
    const QLabel* note = control<QLabel>(w, "note");
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(),
              "Update complete. Turn the device off, remove the boot jumper and turn the device on again.");
    EXPECT_LE(control<QWidget>(w, "note_area")->geometry().bottom(), w.height());
    EXPECT_NE(out.str().find("RESULT : OK"), std::string::npos);
}

// A failure names its cause; the stages it kept from running say they were not done, rather
// than waiting for ever.
TEST(UpdaterWindow, MissingDeviceIsShownInRedWithItsCause)
{
    std::ostringstream out;
    StatusLines lines(out);
    TFUpdate w(read_update_options({"/dev/kx73914-no-such-port", "FW", "NO", "PW", "NO", "f", "p/"}), &lines);
    QSignalSpy done(&w, &TFUpdate::finished);
    w.show();
    ASSERT_TRUE(done.wait(30000));
    EXPECT_EQ(control<QLabel>(w, "LInit")->text(), "Device Not Found");
    EXPECT_EQ(text_colour(control<QLabel>(w, "LInit")), QColor(255, 0, 0));
    for (const char* stage : {"LFirm", "LProj"}) {
        EXPECT_EQ(control<QLabel>(w, stage)->text(), "Not done");
        EXPECT_EQ(text_colour(control<QLabel>(w, stage)), QColor(128, 128, 128));
    }
    EXPECT_EQ(out.str(),
              "INIT : Waiting...\nFIRMWARE : Waiting...\nPROJECT : Waiting...\n"
              "INIT : Device Not Found\nFIRMWARE : Not done\nPROJECT : Not done\nRESULT : FAILED\n");
    const std::string note = control<QLabel>(w, "note")->text().toStdString();
    // The system's words for a missing port: Linux's "No such file or directory", Windows's own.
    const std::string missing = "Update failed: cannot open /dev/kx73914-no-such-port: " + error_text(ENOENT)
        + ". The port is not there: check that the adapter is plugged in and the port's name is right.";
#ifdef _WIN32
    // Windows has the COM ports to choose from named after it.
    EXPECT_TRUE(note.starts_with(missing + " The COM ports there are now: ")
                || note.starts_with(missing + " This computer has no COM port now.\n"))
        << note;
#else
    EXPECT_TRUE(note.starts_with(missing + "\n")) << note;
#endif
    EXPECT_TRUE(note.ends_with("Nothing was written. Choose the port the device is wired to, then run the update "
                               "again."))
        << note;
    EXPECT_TRUE(w.isVisible());
}

// A firmware long enough to be seen in progress and a project image, where the wizard puts them.
struct UpdateFolder {
    UpdateFolder()
    {
        fs::create_directories(dir / "bin");
        write_file(dir / "sim73914.sim", pattern(40000, 3));
        write_file(dir / "bin/bank.bin", pattern(45, 7));
    }
    // Write and read back both, on the simulator's port.
    UpdateOptions full_update(const SimProcess& sim) const
    {
        return read_update_options({sim.device(), "FW", "FR", "PW", "PR", dir / "sim73914.sim", dir / "bin/"});
    }
    TempDir dir;
};

// How the device goes away during the firmware write, and whether the user had closed the
// window before.
struct LostDuringUpdate {
    const char* name;
    bool closed_first;
    const char* picture;
    friend void PrintTo(const LostDuringUpdate& c, std::ostream* os) { *os << c.name; }
};

class UpdaterWindowLost : public ::testing::TestWithParam<LostDuringUpdate> {};

// The port vanishes half-way through the write (adapter pulled; here the simulator is killed):
// the window gives the cause, marks the project stage not done, says what the device now holds
// and what to do, and stays in view, also when the user had asked to close it.
TEST_P(UpdaterWindowLost, TellsTheFailureAndStaysInView)
{
    const LostDuringUpdate& c = GetParam();
    const UpdateFolder folder;
    SimProcess sim;

    std::ostringstream out;
    StatusLines lines(out);
    TFUpdate w(folder.full_update(sim), &lines);
    QSignalSpy done(&w, &TFUpdate::finished);
    bool lost = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &w, [&] {
        if (lost || control<QProgressBar>(w, "GPB")->value() < 10)
            return;
        lost = true;
        if (c.closed_first)
            w.windowHandle()->close();
        sim.vanish();
    });
    w.show();
    watch.start(5);
    ASSERT_TRUE(done.wait(60000));
    ASSERT_TRUE(lost) << "the write was never seen in progress";
    QCoreApplication::processEvents();
    save_screenshot(&w, c.picture);

    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(control<QLabel>(w, "LFirm")->text(), "Error");
    EXPECT_EQ(control<QLabel>(w, "LProj")->text(), "Not done");
    EXPECT_TRUE(out.str().ends_with("FIRMWARE : Error\nPROJECT : Not done\nRESULT : FAILED\n")) << out.str();
    const QLabel* note = control<QLabel>(w, "note");
    const std::string text = note->text().toStdString();
    EXPECT_TRUE(text.starts_with("Update failed: the line to " + sim.device()
                                 + " failed while writing the firmware section, at 0x"))
        << text;
    EXPECT_NE(text.find("The device holds a partly written firmware section and will not work until an update "
                        "succeeds: keep it in boot mode (leave the boot jumper in), check the cable and the port, "
                        "and run the update again."),
              std::string::npos)
        << text;
    // Whole, below the progress bar, inside the window.
    const QWidget* area = control<QWidget>(w, "note_area");
    EXPECT_GT(area->y(), control<QProgressBar>(w, "GPB")->geometry().bottom());
    EXPECT_LE(area->geometry().bottom(), w.height());
    EXPECT_GE(area->height(), note->heightForWidth(area->width()));

    // Closed now, it closes.
    w.windowHandle()->close();
    EXPECT_FALSE(w.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdaterWindowLost,
    ::testing::Values(LostDuringUpdate{"WhileInView", false, "updater-port-lost"},
                      LostDuringUpdate{"AfterTheUserClosedIt", true, "updater-failed-after-close"}),
    [](const ::testing::TestParamInfo<LostDuringUpdate>& info) { return std::string(info.param.name); });

// A configuration read back different from the project's image: the window and the status
// lines name what differs, the project's value first.
TEST(UpdaterWindow, ADifferingConfigurationIsNamedByField)
{
    TempDir dir;
    fs::create_directories(dir / "bin");
    const auto image_with_id = [&](int id) {
        TestProject files;
        files.params.CANopen_ID = std::to_string(id);
        files.receive = {{"0x181", "8", ""}};
        const std::string folder = files.write(dir / ("id" + std::to_string(id)));
        BankImageBuilder builder;
        builder.Build_Bank_Image(folder + "/RPDOs.xml", folder + "/TPDOs.xml", folder + "/ParGen.xml");
        return std::string(builder.image().begin(), builder.image().end());
    };
    const std::string project = image_with_id(32);
    const std::string other = image_with_id(33);
    ASSERT_EQ(project.size(), other.size());
    std::size_t id_at = 0;
    while (project[id_at] == other[id_at])
        ++id_at;
    write_file(dir / "bin/bank.bin", project);
    // The device stores what is written, but its answers carry bit 0 of the CANopen ID flipped.
    char flip[32];
    std::snprintf(flip, sizeof flip, "%zX", 0x24000 + id_at);
    SimProcess sim({"--flip", flip});

    std::ostringstream out;
    StatusLines lines(out);
    TFUpdate w(read_update_options({sim.device(), "NO", "NO", "PW", "PR", "unused", dir / "bin/"}), &lines);
    QSignalSpy done(&w, &TFUpdate::finished);
    w.show();
    ASSERT_TRUE(done.wait(60000));
    QCoreApplication::processEvents();
    save_screenshot(&w, "updater-differs");

    EXPECT_EQ(control<QLabel>(w, "LProj")->text(), "Error After Read");
    EXPECT_TRUE(out.str().ends_with("PROJECT : Error After Read\nDIFFERS : ID Device: 32 -> 33\nRESULT : FAILED\n"))
        << out.str();
    const std::string note = control<QLabel>(w, "note")->text().toStdString();
    EXPECT_NE(note.find("\nWhat differs (the project's value -> the device's):\n    ID Device: 32 -> 33\n"),
              std::string::npos)
        << note;
    EXPECT_NE(note.find("(1 of the file's " + std::to_string(project.size()) + " bytes differs)"), std::string::npos)
        << note;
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
    const UpdateFolder folder;
    SimProcess sim;

    std::ostringstream out;
    StatusLines lines(out);
    TFUpdate w(folder.full_update(sim), &lines);
    QSignalSpy done(&w, &TFUpdate::finished);
    QLabel* note = control<QLabel>(w, "note");

    bool closed = false;
    bool visible_after_close = false;
    bool note_after_close = false;
    QString note_text_after_close;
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
        note_after_close = control<QWidget>(w, "note_area")->isVisible();
        note_text_after_close = note->text();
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
        EXPECT_EQ(note_text_after_close, close_note_text);
        // Below the progress bar, whole, inside the window.
        const QWidget* area = control<QWidget>(w, "note_area");
        EXPECT_GT(area->y(), control<QProgressBar>(w, "GPB")->geometry().bottom());
        EXPECT_LE(area->geometry().bottom(), w.height());
        EXPECT_GE(area->height(), note->heightForWidth(area->width()));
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
    EXPECT_FALSE(control<QWidget>(w, "note_area")->isVisible());
}

} // namespace
