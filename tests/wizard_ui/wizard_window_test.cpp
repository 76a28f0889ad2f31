/*
 * Tests of the serial firmware wizard, run over a temporary program folder whose port list is
 * built from a sys/ and dev/ tree of pseudo-terminal pairs. The fixture lays out the workspace
 * folders, writes the firmware and project image, and builds the wizard with a recorder that keeps
 * every message it shows. Tests find controls by object name and click through them: Connect and
 * Next lead from the steps view to the options panel, and Execute runs a shell script placed under
 * the updater's name. That script writes its arguments to args.txt and appends a line to runs.txt,
 * so tests can read both back. Parameterised suites cover ports that fail to open and files the
 * updater needs that are not there.
 */
#include "configurator/ui/TFBootSer.h"
#include "configurator/workspace/workspace.h"
#include "tests/support/find_control.h"
#include "tests/support/pty_pair.h"
#include "tests/support/recording_messages.h"
#include "tests/support/screenshots.h"
#include "tests/support/shown_text.h"
#include "tests/support/temp_dir.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Minimises and restores a window as a window manager does: the restore shows it again
// spontaneously.
void minimise_and_restore(QWidget& window)
{
    // Events are processed after the minimise and again after the restore, so the wizard handles
    // the hide and the spontaneous show as two steps and not only the final state.
    window.showMinimized();
    QCoreApplication::processEvents();
    window.showNormal();
    QCoreApplication::processEvents();
}

// The wizard over a program folder whose port list is a test tree of terminals.
class Wizard : public ::testing::Test {
protected:
    // Folders and files are made before the wizard is built, so it is constructed over a complete
    // program folder. Tests that need other port folders or another message sink replace `wizard`
    // later.
    Wizard()
    {
        // A port counts only when sys/<name>/device exists; dev/<name> is the path that is then
        // opened (see add_port).
        fs::create_directories(dir / "sys");
        fs::create_directories(dir / "dev");
        ws.App_Dir = dir / "app";
        ws.Master_Dir = dir / "app/MASTER";
        ws.Projects_Dir = dir / "app/PROJECTS";
        // The project name holds a space, so the project paths the updater receives hold one too.
        ws.Proj_Name = "Line 4";
        ws.Proj_Dir = dir / "app/PROJECTS/Line 4";
        fs::create_directories(ws.Proj_Dir + "/bin");
        fs::create_directories(ws.Master_Dir);
        // The maker's firmware, and the image Update Device has just written.
        write_file(firmware(), "firmware");
        write_file(image(), "image");
        // Built last, after both files exist, so a missing-file case has to remove its file
        // afterwards, as the missing-file test does.
        wizard = std::make_unique<TFBootSer>(ws, messages, nullptr, PortFolders{dir / "sys", dir / "dev"});
    }

    std::string firmware() const { return ws.Master_Dir + "/sim73914.sim"; }
    // The updater receives the folder holding this image, Proj_Dir + "/bin/", and not the file
    // itself (see the expected args.txt).
    std::string image() const { return ws.Proj_Dir + "/bin/bank.bin"; }

    // Each call keeps a new pty pair alive in `ptys` for the whole test. The sys entry makes the
    // name listed, and the dev symlink leads to the pty, so opening dev/<name> opens a real
    // terminal.
    void add_port(const std::string& name)
    {
        ptys.push_back(std::make_unique<PtyPair>());
        fs::create_directories(dir / ("sys/" + name + "/device"));
        fs::create_symlink(ptys.back()->path(), dir / ("dev/" + name));
    }

    // The wizard's controls, by name.
    QPushButton* button(const char* name) const { return control<QPushButton>(*wizard, name); }
    QLabel* label(const char* name) const { return control<QLabel>(*wizard, name); }
    QCheckBox* box(const char* name) const { return control<QCheckBox>(*wizard, name); }
    QComboBox* combo(const char* name) const { return control<QComboBox>(*wizard, name); }
    QFrame* frame(const char* name) const { return control<QFrame>(*wizard, name); }

    // Reads the combo's entries in display order, so tests can check which ports are listed and in
    // what order.
    std::vector<std::string> listed() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < combo("CB_Com")->count(); ++i)
            names.push_back(combo("CB_Com")->itemText(i).toStdString());
        return names;
    }

    // The stand-in updater: records its arguments, counts its runs, ends after `seconds`.
    void install_updater(const char* seconds) { install_updater_in(ws.App_Dir, seconds); }
    // The script prints each argument on its own line into args.txt beside itself, appends "run"
    // to runs.txt, then sleeps `seconds`. With "0" it ends at once; with "2" it outlasts a short
    // wait bound.
    void install_updater_in(const std::string& folder, const char* seconds)
    {
        const std::string path = folder + "/Ser_73914_Update";
        write_file(path,
                   std::string("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\n"
                               "echo run >> \"$(dirname \"$0\")/runs.txt\"\nsleep ")
                       + seconds + "\n");
        // owner_all replaces every permission bit with rwx for the owner; without the execute bit
        // the wizard could not start the script.
        fs::permissions(path, fs::perms::owner_all);
    }

    // Connect, Next: the options view, the port released.
    void to_options()
    {
        // Connect first, because Next shows the options only after a port has passed its test (see
        // WithoutAPortConnectAndNextRefuse).
        button("LbButton1")->click();
        button("LbButton2")->click();
        // A failed ASSERT ends only this helper; the calling test carries on and its later checks
        // still run.
        ASSERT_TRUE(frame("Panel1")->isVisible());
    }

    // Returns the six step lines top to bottom, each passed through shown_text as the button
    // captions are.
    std::vector<std::string> steps_view() const
    {
        std::vector<std::string> texts;
        for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"})
            texts.push_back(shown_text(label(name)->text()).toStdString());
        return texts;
    }

    // Members are destroyed in reverse order, so the wizard, declared last, goes first. It goes
    // before the ptys whose port it may hold, and before the messages and workspace it was built
    // with.
    TempDir dir;
    Workspace ws;
    RecordingMessages messages;
    std::vector<std::unique_ptr<PtyPair>> ptys;
    std::unique_ptr<TFBootSer> wizard;
};

TEST_F(Wizard, StepsViewGuidesTheUserIntoBootMode)
{
    add_port("ttyUSB0");
    wizard->show();
    save_screenshot(wizard.get(), "wizard-steps");
    EXPECT_EQ(wizard->windowTitle(), "Update Firmware from Serial (RS232)");
    // The exact size and the geometries below pin the layout the screenshot records.
    EXPECT_EQ(wizard->size(), QSize(358, 210));
    EXPECT_EQ(steps_view(),
              (std::vector<std::string>{"Follow these steps to update the KX73914 from RS232:",
                                        "1 - Turn OFF the Device", "2 - Insert the Boot Jumper (see the manual)",
                                        "3 - Select the  COM port and press the connect button",
                                        "4 - Turn ON the Device", "5 - Check the BOOT led. It must blink quickly"}));
    EXPECT_EQ(combo("CB_Com")->geometry(), QRect(44, 96, 101, 22));
    EXPECT_EQ(button("LbButton5")->geometry(), QRect(151, 96, 23, 22));
    EXPECT_EQ(button("LbButton5")->toolTip(), "Update COM Port List");
    EXPECT_EQ(shown_text(button("LbButton1")->text()), "Connect");
    EXPECT_EQ(shown_text(button("LbButton3")->text()), "Cancel");
    EXPECT_EQ(shown_text(button("LbButton2")->text()), "Next");
    EXPECT_FALSE(frame("Panel1")->isVisible());
    EXPECT_EQ(listed(), std::vector<std::string>{"ttyUSB0"});
}

// With no port listed, Connect and Next each show their own error in that order, and the steps
// view stays.
TEST_F(Wizard, WithoutAPortConnectAndNextRefuse)
{
    wizard->show();
    EXPECT_TRUE(listed().empty());
    button("LbButton1")->click();
    button("LbButton2")->click();
    // texts() compares only the message texts, not their kinds.
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Error!! Com Port cannot be open.", "Select one port."}));
    EXPECT_FALSE(frame("Panel1")->isVisible());
}

// A port that fails the test says why below the usual line: the remedies differ.
struct ConnectCase {
    const char* name;
    // Makes the listed port ttyUSB0 fail its test; what it keeps must live until the click.
    std::function<std::shared_ptr<void>(const std::string& device)> spoil;
    // The whole expected message is the usual line, a newline, "Cannot open <device>: ", then this
    // reason.
    std::string reason; // after "Cannot open <device>: "
    // Lets gtest print a case by its name in failure output.
    friend void PrintTo(const ConnectCase& c, std::ostream* os) { *os << c.name; }
};

class WizardConnect : public Wizard, public ::testing::WithParamInterface<ConnectCase> {};

TEST_P(WizardConnect, APortThatCannotBeOpenedSaysWhy)
{
    const ConnectCase& c = GetParam();
    add_port("ttyUSB0");
    wizard->show();
    EXPECT_EQ(listed(), std::vector<std::string>{"ttyUSB0"});
    const std::string device = dir / "dev/ttyUSB0";
    // `kept` holds whatever spoil returns, for example the other open port, until the end of the
    // test. Dropping it before the click would free the port again.
    const std::shared_ptr<void> kept = c.spoil(device);
    // A real mouse event through QTest, so the click travels the same event path as a user's.
    QTest::mouseClick(button("LbButton1"), Qt::LeftButton);
    // After a failed test the wizard keeps no selection and no open handle.
    EXPECT_FALSE(wizard->Com_select);
    EXPECT_FALSE(wizard->Comm1.is_open());
    EXPECT_EQ(label("L_Connected")->text(), "");
    EXPECT_EQ(messages.shown(),
              (std::vector<RecordingMessages::Shown>{
                  {RecordingMessages::Kind::Error,
                   "Error!! Com Port cannot be open.\nCannot open " + device + ": " + c.reason}}));
}

// The last argument names each generated test after its case, e.g.
// Cases/WizardConnect.APortThatCannotBeOpenedSaysWhy/Vanished.
INSTANTIATE_TEST_SUITE_P(
    Cases, WizardConnect,
    ::testing::Values(
        // Listed, then held by another program (another updater, a terminal program).
        ConnectCase{"HeldByAnotherProgram",
                    [](const std::string& device) {
                        // A second SerialPort opens the same device and stays open, so the
                        // wizard's own open gets "Device or resource busy".
                        auto other = std::make_shared<SerialPort>();
                        other->set_device_name(device);
                        other->open();
                        return std::shared_ptr<void>(other);
                    },
                    "Device or resource busy. Another program is using the port: close it, then try again."},
        // Listed, then unplugged.
        ConnectCase{"Vanished",
                    [](const std::string& device) {
                        // Removes only the dev symlink; the port was already listed, so the wizard
                        // tries to open a path that is gone.
                        fs::remove(device);
                        return std::shared_ptr<void>();
                    },
                    "No such file or directory. The port is not there: check that the adapter is plugged in and "
                    "the port's name is right."}),
    [](const ::testing::TestParamInfo<ConnectCase>& info) { return std::string(info.param.name); });

// Refresh rebuilds the list from the folders and selects the first entry, whatever had been
// selected before.
TEST_F(Wizard, RefreshListsPortsAgainAndSelectsTheFirst)
{
    add_port("ttyUSB2");
    add_port("ttyUSB10");
    wizard->show();
    EXPECT_EQ(listed(), (std::vector<std::string>{"ttyUSB2", "ttyUSB10"}));
    combo("CB_Com")->setCurrentIndex(1);
    add_port("ttyS0");
    button("LbButton5")->click();
    // ttyUSB2 comes before ttyUSB10, which plain string order would not give, and ttyS0, added
    // last, comes first.
    EXPECT_EQ(listed(), (std::vector<std::string>{"ttyS0", "ttyUSB2", "ttyUSB10"}));
    EXPECT_EQ(combo("CB_Com")->currentText(), "ttyS0");
}

TEST_F(Wizard, ASimulatedConverterIsListedByItsNameAfterTheKernelsPortsAndReachesTheUpdater)
{
    add_port("ttyUSB0");
    PtyPair sim;
    fs::create_symlink(sim.path(), dir / "kx73914");
    // Replacing the fixture's wizard destroys it first. The third PortFolders member lists extra
    // devices by shown name and path; "gone" points at nothing.
    wizard = std::make_unique<TFBootSer>(
        ws, messages, nullptr,
        PortFolders{dir / "sys", dir / "dev", {{"kx73914-sim", dir / "kx73914"}, {"gone", dir / "missing"}}});
    install_updater("0");
    wizard->show();
    EXPECT_EQ(listed(), (std::vector<std::string>{"ttyUSB0", "kx73914-sim"})); // a device that is gone is not listed
    combo("CB_Com")->setCurrentIndex(1);
    // The popup is opened only so the screenshot shows the list, and is closed again before the
    // next clicks.
    combo("CB_Com")->showPopup();
    save_screenshot_with_popup(wizard.get(), combo("CB_Com")->view()->window(), "wizard-simulated");
    combo("CB_Com")->hidePopup();
    to_options();
    EXPECT_TRUE(messages.shown().empty());
    button("LbButton4")->click();
    const std::string args = read_file(ws.App_Dir + "/args.txt");
    // The updater's first argument is the configured path dir/kx73914, not the shown name
    // kx73914-sim.
    EXPECT_EQ(args.substr(0, args.find('\n')), dir / "kx73914");
}

TEST_F(Wizard, NextAfterConnectShowsTheOptionsAndReleasesThePort)
{
    add_port("ttyUSB0");
    wizard->show();
    EXPECT_EQ(label("L_Connected")->text(), "");
    button("LbButton1")->click();
    ASSERT_TRUE(wizard->Com_select);
    EXPECT_TRUE(wizard->Comm1.is_open());
    // A test that passed says so beside the button, within the window.
    EXPECT_EQ(label("L_Connected")->text(), "Port ready");
    // Both checks keep "Port ready" wholly inside the label and the label inside the window, so
    // the text is not clipped.
    EXPECT_LE(label("L_Connected")->geometry().right(), wizard->width());
    EXPECT_LE(label("L_Connected")->fontMetrics().horizontalAdvance("Port ready"), label("L_Connected")->width());
    save_screenshot(wizard.get(), "wizard-connected");

    button("LbButton2")->click();
    // Next hides the connection label along with the steps view.
    EXPECT_FALSE(label("L_Connected")->isVisible());
    save_screenshot(wizard.get(), "wizard-options");
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_TRUE(frame("Panel1")->isVisible());
    EXPECT_EQ(frame("Panel1")->pos(), QPoint(0, 0));
    EXPECT_FALSE(label("Label1")->isVisible());
    EXPECT_FALSE(button("LbButton5")->isVisible());
    // Next closes the wizard's port, and the open just below shows that another program, the
    // updater, can then take it.
    EXPECT_FALSE(wizard->Comm1.is_open());
    SerialPort updater;
    updater.set_device_name(dir / "dev/ttyUSB0");
    EXPECT_NO_THROW(updater.open());

    EXPECT_EQ(label("Label7")->text(), "Update Device Options");
    struct Box {
        QCheckBox* box;
        const char* caption;
        QPoint at;
    };
    // All four boxes start ticked; the two "Read" boxes sit indented at x 64 under their parent
    // option.
    for (const Box& b :
         {Box{box("CB_Firm"), "Firmware", {16, 32}}, Box{box("CB_RFirm"), "Read Firmware when finish", {64, 56}},
          Box{box("CB_Proj"), "Project", {16, 88}}, Box{box("CB_RProj"), "Read Project when finish", {64, 112}}}) {
        EXPECT_EQ(shown_text(b.box->text()), b.caption);
        EXPECT_EQ(b.box->pos(), b.at);
        EXPECT_TRUE(b.box->isChecked());
    }
    EXPECT_EQ(shown_text(button("LbButton4")->text()), "Execute update firmware");
    EXPECT_EQ(button("LbButton4")->geometry(), QRect(8, 174, 169, 23));
}

TEST_F(Wizard, ShowingAgainReturnsToTheStepsAndKeepsTheBoxes)
{
    add_port("ttyUSB0");
    wizard->show();
    button("LbButton1")->click();
    button("LbButton2")->click();
    box("CB_RFirm")->setChecked(false);
    // reject hides the window; the show that follows acts as a fresh opening.
    wizard->reject();

    wizard->show();
    // Showing again drops the connection and returns to the steps, but the boxes keep what the
    // user set.
    EXPECT_FALSE(wizard->Com_select);
    EXPECT_FALSE(frame("Panel1")->isVisible());
    EXPECT_TRUE(label("Label1")->isVisible());
    EXPECT_FALSE(box("CB_RFirm")->isChecked());
    EXPECT_TRUE(box("CB_Firm")->isChecked());
    // Next now refuses, because a new Connect is needed after the window is shown again.
    button("LbButton2")->click();
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Select one port."});
}

// A user's own program folder holds no updater: the installed one beside the tool is started.
TEST_F(Wizard, ExecuteStartsTheInstalledUpdaterForAUsersOwnProgramFolder)
{
    // Nothing is installed in App_Dir here, so the only script that can run is the one in
    // Updater_Dir.
    add_port("ttyUSB0");
    ws.Updater_Dir = dir / "installed";
    fs::create_directories(ws.Updater_Dir);
    install_updater_in(ws.Updater_Dir, "0");
    wizard->show();
    to_options();
    button("LbButton4")->click();
    EXPECT_EQ(wizard->last_updater_wait(), ProgramWait::Ended);
    EXPECT_TRUE(messages.shown().empty());
    // The arguments are the device, one word per box in the order Firm, RFirm, Proj, RProj, the
    // firmware file, and the project's bin folder. With all boxes ticked that gives FW FR PW PR.
    EXPECT_EQ(read_file(ws.Updater_Dir + "/args.txt"),
              dir / "dev/ttyUSB0\nFW\nFR\nPW\nPR\n" + ws.Master_Dir + "/sim73914.sim\n" + ws.Proj_Dir + "/bin/\n");
}

// Cancel closes the port as well as the window, so no handle outlives it.
TEST_F(Wizard, ClosingTheWindowReleasesAConnectedPort)
{
    add_port("ttyUSB0");
    wizard->show();
    button("LbButton1")->click();
    ASSERT_TRUE(wizard->Comm1.is_open());
    button("LbButton3")->click(); // Cancel
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_FALSE(wizard->Comm1.is_open());
}

TEST_F(Wizard, ExecuteStartsTheUpdaterWithTheChosenPortAndBoxes)
{
    add_port("ttyUSB0");
    add_port("ttyUSB1");
    install_updater("0");
    wizard->show();
    button("LbButton1")->click();
    button("LbButton2")->click();
    box("CB_RFirm")->setChecked(false);
    box("CB_Proj")->setChecked(false);
    // The entry selected when Execute is pressed goes on the command line.
    combo("CB_Com")->setCurrentIndex(1);

    // Connect tested ttyUSB0, but the port sent to the updater is ttyUSB1, the entry selected at
    // Execute.
    button("LbButton4")->click();
    EXPECT_EQ(wizard->last_updater_wait(), ProgramWait::Ended);
    // Unticked RFirm and Proj each turn their slot into NO, while RProj still gives PR although
    // Proj is off.
    EXPECT_EQ(read_file(ws.App_Dir + "/args.txt"),
              dir / "dev/ttyUSB1\nFW\nNO\nNO\nPR\n" + ws.Master_Dir + "/sim73914.sim\n" + ws.Proj_Dir + "/bin/\n");
    EXPECT_TRUE(frame("Panel1")->isVisible()); // the options stay; execute again or close
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(Wizard, AnUpdaterStillRunningAtTheBoundIsLeftToRunAndSaidToHoldThePort)
{
    add_port("ttyUSB0");
    install_updater("2");
    // The script sleeps 2 s against a 200 ms bound, so the wait ends with GaveUp and not Ended.
    wizard->set_updater_wait_bound(200ms);
    wizard->show();
    to_options();
    button("LbButton4")->click();
    EXPECT_EQ(wizard->last_updater_wait(), ProgramWait::GaveUp);
    EXPECT_EQ(messages.shown(),
              (std::vector<RecordingMessages::Shown>{
                  {RecordingMessages::Kind::Error,
                   "The tool has stopped waiting, but Ser_73914_Update is still running. It holds "
                   "the serial port until its window is closed: close it before the next update."}}));
    EXPECT_TRUE(frame("Panel1")->isVisible());
}

// An updater killed during its run leaves no window to say so; the tool does, and the device
// may hold half a firmware.
TEST_F(Wizard, AnUpdaterKilledBeforeItsResultIsReported)
{
    // The script kills its own shell with SIGKILL, so it ends by a signal without writing
    // anything.
    add_port("ttyUSB0");
    const std::string path = ws.App_Dir + "/Ser_73914_Update";
    write_file(path, "#!/bin/sh\nkill -KILL $$\n");
    fs::permissions(path, fs::perms::owner_all);
    wizard->show();
    to_options();
    box("CB_Proj")->setChecked(false);
    button("LbButton4")->click();
    // The wait still counts as Ended; the signal shows only in the message, with its number and
    // name.
    EXPECT_EQ(wizard->last_updater_wait(), ProgramWait::Ended);
    EXPECT_EQ(messages.shown(),
              (std::vector<RecordingMessages::Shown>{
                  {RecordingMessages::Kind::Error,
                   "Error! Ser_73914_Update ended by signal 9 (Killed) without finishing the update. The device may "
                   "hold a cut firmware: keep it in boot mode and run the update again before using the device."}}));
    EXPECT_TRUE(frame("Panel1")->isVisible()); // the options stay: execute again
}

TEST_F(Wizard, AnUpdaterThatCannotStartIsReportedWithItsReason)
{
    add_port("ttyUSB0");
    wizard->show();
    to_options();
    const std::string updater = ws.App_Dir + "/Ser_73914_Update";
    // The first click finds no file (ENOENT) and the second finds a file without the execute bit
    // (EACCES), giving two messages in that order.
    button("LbButton4")->click(); // missing
    write_file(updater, "#!/bin/sh\n");
    // Only read and write for the owner: the file exists but cannot be run.
    fs::permissions(updater, fs::perms::owner_read | fs::perms::owner_write);
    button("LbButton4")->click(); // not executable
    // NotStarted reports the last attempt only.
    EXPECT_EQ(wizard->last_updater_wait(), ProgramWait::NotStarted);
    EXPECT_EQ(messages.shown(),
              (std::vector<RecordingMessages::Shown>{
                  {RecordingMessages::Kind::Error, "Error! Cannot start " + updater + ": No such file or directory"},
                  {RecordingMessages::Kind::Error, "Error! Cannot start " + updater + ": Permission denied"}}));
    EXPECT_TRUE(frame("Panel1")->isVisible());
}

// Execute refuses any path holding a double quote, naming the path, before anything starts.
TEST_F(Wizard, APathWithADoubleQuoteIsRefusedAndNothingStarts)
{
    add_port("ttyUSB0");
    install_updater("0");
    wizard->show();
    to_options();
    // Quotes would end the quoted paths early: "a\"b" would reach the updater as .../ab/bin/.
    ws.Proj_Dir = ws.Projects_Dir + "/a\"b";
    // The message naming the changed project path shows that Execute reads the workspace folders
    // when it is pressed.
    button("LbButton4")->click();
    ws.Proj_Dir = dir / "app/PROJECTS/Line 4";
    // No firmware exists under this Master_Dir, yet the message is about the quote, so the quote
    // check comes before the file check.
    ws.Master_Dir = dir / "my \"suite\"/MASTER";
    button("LbButton4")->click();
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{"Error! The updater cannot be given the path " + ws.Projects_Dir
                                            + "/a\"b because it holds a \" character. Rename the folder and try again.",
                                        "Error! The updater cannot be given the path " + ws.Master_Dir
                                            + " because it holds a \" character. Rename the folder and try again."}));
    // No runs.txt means the script never ran at all.
    EXPECT_FALSE(file_exists(ws.App_Dir + "/runs.txt"));
    // nullopt, unlike NotStarted, means no start was even tried.
    EXPECT_EQ(wizard->last_updater_wait(), std::nullopt);
}

// A file the updater is to be given is missing: Execute names it and starts nothing; unticking
// what needs it lets the rest go.
struct MissingFileCase {
    const char* name;
    // Picks which file is removed and which message opening is expected.
    bool firmware; // the firmware is missing, else the project's image
    // The box whose unticking lets Execute go on without the missing file.
    const char* untick;
    const char* remedy;
    // The four box words the updater gets once `untick` is cleared, one per line.
    const char* keywords; // what the updater is then given
    friend void PrintTo(const MissingFileCase& c, std::ostream* os) { *os << c.name; }
};

class WizardMissingFile : public Wizard, public ::testing::WithParamInterface<MissingFileCase> {};

TEST_P(WizardMissingFile, IsNamedAndNothingStarts)
{
    const MissingFileCase& c = GetParam();
    // Removed before the window is shown, so the first Execute finds the file missing.
    const std::string missing = c.firmware ? firmware() : image();
    fs::remove(missing);
    add_port("ttyUSB0");
    install_updater("0");
    wizard->show();
    to_options();
    QTest::mouseClick(button("LbButton4"), Qt::LeftButton);
    EXPECT_EQ(messages.shown(),
              (std::vector<RecordingMessages::Shown>{{RecordingMessages::Kind::Error,
                                                      std::string("Error! ")
                                                          + (c.firmware ? "The firmware file " : "The project image ")
                                                          + missing + " is not there. " + c.remedy}}));
    // Nothing ran, no wait was recorded, and the options stay for another try.
    EXPECT_FALSE(file_exists(ws.App_Dir + "/runs.txt"));
    EXPECT_EQ(wizard->last_updater_wait(), std::nullopt);
    EXPECT_TRUE(frame("Panel1")->isVisible());

    QTest::mouseClick(box(c.untick), Qt::LeftButton);
    QTest::mouseClick(button("LbButton4"), Qt::LeftButton);
    EXPECT_EQ(wizard->last_updater_wait(), ProgramWait::Ended);
    // Still one message: the second Execute, with the box cleared, adds none.
    EXPECT_EQ(messages.shown().size(), 1u);
    // The firmware path is passed even in the Firmware case, where that file is missing and
    // CB_Firm is off.
    EXPECT_EQ(read_file(ws.App_Dir + "/args.txt"),
              dir / "dev/ttyUSB0\n" + c.keywords + firmware() + "\n" + ws.Proj_Dir + "/bin/\n");
}

// Unticking CB_Firm clears only the first slot (NO FR PW PR); unticking CB_Proj clears only the
// third (FW FR NO PR).
INSTANTIATE_TEST_SUITE_P(
    Cases, WizardMissingFile,
    ::testing::Values(
        MissingFileCase{"Firmware", true, "CB_Firm",
                        "Put the maker's sim73914.sim there, or untick Firmware to write the project only.",
                        "NO\nFR\nPW\nPR\n"},
        MissingFileCase{"ProjectImage", false, "CB_Proj",
                        "Close this window and press Update Device to make it again, or untick Project.",
                        "FW\nFR\nNO\nPR\n"}),
    [](const ::testing::TestParamInfo<MissingFileCase>& info) { return std::string(info.param.name); });

// Unlike a show after reject, the show that a restore brings must keep the connection and the
// current view.
TEST_F(Wizard, MinimisingAndRestoringKeepsTheViewAndTheConnection)
{
    add_port("ttyUSB0");
    wizard->show();
    button("LbButton1")->click();
    ASSERT_TRUE(wizard->Com_select);
    minimise_and_restore(*wizard);
    EXPECT_TRUE(wizard->Com_select);
    EXPECT_TRUE(wizard->Comm1.is_open());
    button("LbButton2")->click();
    EXPECT_TRUE(messages.shown().empty()); // not "Select one port."
    ASSERT_TRUE(frame("Panel1")->isVisible());
    minimise_and_restore(*wizard);
    EXPECT_TRUE(frame("Panel1")->isVisible());
    EXPECT_FALSE(label("Label1")->isVisible());
}

// Notes each change of a window's place in the stack of windows (a raise or a lower) in a log
// shared with the messages, so that a test sees what happened in which order.
class StackingLog : public QObject {
public:
    // The filter stays installed until this object is destroyed; the log must outlive it.
    StackingLog(QWidget* window, std::vector<std::string>& log) : log_(log) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ZOrderChange)
            log_.push_back("restacked");
        // Returning false lets every event go on to the wizard unchanged.
        return false;
    }

private:
    std::vector<std::string>& log_;
};

class LoggingMessages : public RecordingMessages {
public:
    explicit LoggingMessages(std::vector<std::string>& log) : log_(log) {}
    // Writes "error box" into the shared log before recording, so a test sees where the message
    // falls between restacks.
    void error(const std::string& text) override
    {
        log_.push_back("error box");
        RecordingMessages::error(text);
    }

private:
    std::vector<std::string>& log_;
};

// The tool is the active window when the wait begins (the technician has just pressed Execute),
// so a window manager that raises it on a click tells it nothing: every click, and the close
// box, must send it back behind the updater, not only an activation.
TEST_F(Wizard, DuringTheWaitEveryClickAndTheCloseBoxSendTheToolBehindTheUpdater)
{
    // The script sleeps 1 s, long enough for the timer at 200 ms to fire while Execute is still
    // waiting.
    add_port("ttyUSB0");
    install_updater("1");
    wizard->show();
    wizard->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.get()));
    to_options();
    std::vector<std::string> log;
    // Installed only after the options are shown, so the restacks from showing and activating the
    // window are not logged.
    StackingLog stacking(wizard.get(), log);

    std::vector<std::size_t> after;
    // This timer can fire only if the wizard processes events while it waits for the updater;
    // otherwise `after` stays empty.
    QTimer::singleShot(200ms, wizard.get(), [&] {
        ASSERT_TRUE(wizard->isActiveWindow());
        QTest::mouseClick(label("Label7"), Qt::LeftButton);
        after.push_back(log.size());
        QTest::mouseClick(box("CB_Firm"), Qt::LeftButton);
        after.push_back(log.size());
        wizard->windowHandle()->close(); // the close box, as a window manager sends it
        after.push_back(log.size());
    });
    QTest::mouseClick(button("LbButton4"), Qt::LeftButton);
    EXPECT_EQ(wizard->last_updater_wait(), ProgramWait::Ended);
    ASSERT_EQ(after.size(), 3u) << "no event was handled during the wait";
    // Sizes 1, 2, 3 mean each of the click, the second click and the close made exactly one
    // restack.
    EXPECT_EQ(after, (std::vector<std::size_t>{1, 2, 3}));
    EXPECT_TRUE(box("CB_Firm")->isChecked());
    EXPECT_TRUE(wizard->isVisible());
}

// When the tool stops waiting while the updater still runs, the updater holds the port: its
// window must be in view once the technician has read the message, not the wizard.
TEST_F(Wizard, AfterGivingUpTheToolStaysBehindTheUpdaterStillRunning)
{
    std::vector<std::string> log;
    LoggingMessages logging(log);
    // Rebuilt with a messages object that writes into the same log, so error boxes and restacks
    // fall in one sequence.
    wizard = std::make_unique<TFBootSer>(ws, logging, nullptr, PortFolders{dir / "sys", dir / "dev"});
    add_port("ttyUSB0");
    install_updater("2");
    // The 400 ms bound ends the wait while the 2 s script still runs, and the click at 100 ms
    // falls inside it.
    wizard->set_updater_wait_bound(400ms);
    wizard->show();
    wizard->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.get()));
    to_options();
    // Installed after the options are shown, so only restacks during and after the wait are
    // logged.
    StackingLog stacking(wizard.get(), log);

    QTimer::singleShot(100ms, wizard.get(), [&] { QTest::mouseClick(label("Label7"), Qt::LeftButton); });
    QTest::mouseClick(button("LbButton4"), Qt::LeftButton);
    ASSERT_EQ(wizard->last_updater_wait(), ProgramWait::GaveUp);
    // Sent back by the click; not brought forward when the wait ends; sent back again once
    // the message has been read.
    EXPECT_EQ(log, (std::vector<std::string>{"restacked", "error box", "restacked"}));
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // The filter stays until the counter is destroyed; `paints` only ever grows.
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// During the wait, mouse, key and close input are all dropped, yet the window still repaints.
TEST_F(Wizard, DuringTheWaitTheToolTakesNoInputButKeepsPainting)
{
    add_port("ttyUSB0");
    install_updater("1");
    wizard->show();
    wizard->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.get()));
    to_options();
    PaintCounter counter(label("Label7"));

    bool during_wait = false;
    int paints_at_change = -1;
    // Every input here arrives during the wait. A second Execute would show in runs.txt, and
    // Escape or the close box would hide the window.
    QTimer::singleShot(200ms, wizard.get(), [&] {
        during_wait = true;
        // The user, impatient: untick a box, press Execute again, Escape, the close box.
        QTest::mouseClick(box("CB_Firm"), Qt::LeftButton);
        QTest::keyClick(box("CB_Proj"), Qt::Key_Space);
        QTest::mouseClick(button("LbButton4"), Qt::LeftButton);
        QTest::keyClick(wizard.get(), Qt::Key_Escape);
        wizard->windowHandle()->close();
        // Something on the window changes: the screen must show it during the wait.
        paints_at_change = counter.paints;
        label("Label7")->setText("Update Device Options ");
    });
    int paints_later = -1;
    // At 600 ms the 1 s script still runs, so a count above `paints_at_change` proves a repaint
    // came during the wait.
    QTimer::singleShot(600ms, wizard.get(), [&] { paints_later = counter.paints; });

    button("LbButton4")->click();
    EXPECT_EQ(wizard->last_updater_wait(), ProgramWait::Ended);
    ASSERT_TRUE(during_wait) << "no event was handled during the wait";
    EXPECT_GT(paints_later, paints_at_change) << "the window was not painted during the wait";

    // None of the input reached the tool, not even afterwards.
    QCoreApplication::processEvents();
    // The input is still dropped after the queued events are handled: the window stays, both boxes
    // stay ticked, and runs.txt shows a single run.
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_TRUE(box("CB_Firm")->isChecked());
    EXPECT_TRUE(box("CB_Proj")->isChecked());
    EXPECT_EQ(read_file(ws.App_Dir + "/runs.txt"), "run\n");
    EXPECT_TRUE(messages.shown().empty());

    // After the wait the window takes input again.
    QTest::mouseClick(box("CB_Firm"), Qt::LeftButton);
    // The same click now unticks the box, so input works again once the wait is over.
    EXPECT_FALSE(box("CB_Firm")->isChecked());
}

} // namespace
