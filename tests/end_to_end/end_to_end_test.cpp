/*
 * Drives the tool end to end, from its main window through the serial boot wizard to a simulated
 * converter. The port list is a fake tree under the temporary folder, and the updater is linked
 * beside the tool. A zero-delay timer on the wizard clicks Connect, Next and the update button.
 * Around the update, UpdaterWatch turns this process's standard output into a pipe, which the
 * updater writes its status lines into, and ends the updater once its RESULT line is out. The test
 * then checks those lines, the simulator's memory and the program folder.
 */
#include "configurator/ui/TFAbout.h"
#include "configurator/ui/TFBootSer.h"
#include "configurator/ui/TFNew_Project.h"
#include "configurator/ui/TFOpenConf.h"
#include "configurator/ui/TFVozareraFirmWare.h"
#include "configurator/workspace/project_store.h"
#include "configurator/workspace/workspace.h"
#include "tests/support/find_control.h"
#include "tests/support/recording_messages.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_project.h"

#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The pid of this process's child running the named program, or -1.
pid_t child_named(const std::string& comm)
{
    // Each all-digit entry in /proc is a process; its stat line holds the command name in
    // parentheses, followed by the state and the parent's pid.
    for (const auto& e : fs::directory_iterator("/proc")) {
        const std::string name = e.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(e.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const auto open = line.find('(');
        // rfind, because a command name may itself contain ')'.
        const auto close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        // close + 2 steps over ") " to the state field.
        std::istringstream rest(line.substr(close + 2));
        std::string state;
        pid_t ppid = 0;
        rest >> state >> ppid;
        // The kernel keeps only 15 characters of a command name, so "Ser_73914_Update" (16) is
        // compared as "Ser_73914_Updat".
        if (ppid == getpid() && line.substr(open + 1, close - open - 1) == comm.substr(0, 15))
            return static_cast<pid_t>(std::stoi(name));
    }
    return -1;
}

// Collects what the programs this test starts write on standard output, and closes the
// updater's window, as its user would, once its last status line is out.
class UpdaterWatch {
public:
    UpdaterWatch()
    {
        // Everything written to standard output after this, by this process or by the children
        // that share its descriptor, goes into the pipe.
        if (::pipe(fds_) != 0)
            throw std::runtime_error("pipe");
        // Kept so that finish can put the real standard output back.
        saved_stdout_ = ::dup(STDOUT_FILENO);
        ::dup2(fds_[1], STDOUT_FILENO);
        ::close(fds_[1]);
        // The reader drains the pipe as it fills, so writers never block on a full pipe.
        reader_ = std::thread([this] { read(); });
    }
    ~UpdaterWatch() { finish(); }

    // Gives standard output back and returns what was written.
    std::string finish()
    {
        // A second call, as from the destructor after an explicit finish, skips straight to
        // returning the text.
        if (saved_stdout_ >= 0) {
            std::fflush(stdout);
            ::dup2(saved_stdout_, STDOUT_FILENO); // the writing end closes: the reader sees the end
            ::close(saved_stdout_);
            saved_stdout_ = -1;
            // The reader ends only when every writing end is closed, including the copies held by
            // children still running.
            reader_.join();
            ::close(fds_[0]);
        }
        std::lock_guard lock(mutex_);
        return text_;
    }

private:
    void read()
    {
        char buf[512];
        bool closed = false;
        for (;;) {
            const ssize_t n = ::read(fds_[0], buf, sizeof buf);
            if (n <= 0)
                return;
            std::lock_guard lock(mutex_);
            text_.append(buf, static_cast<std::size_t>(n));
            // The output must end on a newline, so the RESULT line is complete; closed makes sure
            // SIGTERM goes out only once.
            if (!closed && text_.find("RESULT : ") != std::string::npos && text_.back() == '\n') {
                const pid_t updater = child_named("Ser_73914_Update");
                // Not found yet: the next chunk read tries again.
                if (updater > 0) {
                    ::kill(updater, SIGTERM);
                    closed = true;
                }
            }
        }
    }

    int fds_[2] = {-1, -1};
    int saved_stdout_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::string text_;
};

std::string firmware_bytes()
{
    // A fixed, repeatable pattern; byte 1, for instance, is (131 + 17) >> 3 = 18.
    std::string s(20000, '\0');
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<char>((i * 131 + 17) >> 3);
    return s;
}

TEST(EndToEnd, FromProjectToDevice)
{
    TempDir dir;
    SimProcess sim;
    // The port list: one serial port, which is the simulated converter.
    fs::create_directories(dir / "sys/ttyUSB0/device");
    fs::create_directories(dir / "dev");
    fs::create_symlink(sim.device(), dir / "dev/ttyUSB0");
    // The program folder, with the updater beside the tool.
    const std::string app = dir / "Brevolt suite";
    fs::create_directories(app);
    fs::create_symlink(UPDATER_PATH, app + "/Ser_73914_Update");

    Workspace ws;
    RecordingMessages messages;
    TFVozareraFirmWare main(ws, messages, app);
    TFNew_Project new_project(ws, messages, &main);
    TFOpenConf open_conf(ws, &main);
    TFAbout about(messages, &main);
    TFBootSer wizard(ws, messages, &main, PortFolders{dir / "sys", dir / "dev"});
    TFVozareraFirmWare::Dialogs dialogs;
    dialogs.New_Project = &new_project;
    dialogs.OpenConf = &open_conf;
    dialogs.About = &about;
    dialogs.BootSer = &wizard;
    main.set_dialogs(dialogs);

    // A project, as the editors leave it.
    ASSERT_EQ(create_project(ws, "Line 4"), "");
    TestProject project;
    project.params.CANopen_ID = "0x21";
    project.params.Serial_Baud = 4;
    project.receive = {{"0x181", "8", "speed"}, {"0x281", "2", "torque"}};
    project.transmit = {{"0x201", "4", "setpoint"}};
    project.write(ws.Proj_Dir);
    const std::string firmware = firmware_bytes();
    write_file(ws.Master_Dir + "/sim73914.sim", firmware);

    std::string updater_output;
    // A zero-delay single shot runs only once an event loop turns, which the Update Device click
    // below is expected to start.
    QTimer::singleShot(0, &wizard, [&] {
        control<QPushButton>(wizard, "LbButton1")->click(); // Connect
        control<QPushButton>(wizard, "LbButton2")->click(); // Next
        // Made only now, so that only the update's own output is captured.
        UpdaterWatch watch;
        control<QPushButton>(wizard, "LbButton4")->click(); // Execute update firmware: waits for the updater
        updater_output = watch.finish();
        wizard.reject();
    });
    control<QPushButton>(main, "Btn_CreateBin")->click(); // Update Device

    EXPECT_TRUE(messages.shown().empty()) << messages.texts().front();
    EXPECT_EQ(wizard.last_updater_wait(), ProgramWait::Ended);
    EXPECT_NE(updater_output.find("INIT : OK\n"), std::string::npos) << updater_output;
    EXPECT_NE(updater_output.find("FIRMWARE : OK\n"), std::string::npos) << updater_output;
    EXPECT_NE(updater_output.find("PROJECT : OK\n"), std::string::npos) << updater_output;
    EXPECT_NE(updater_output.find("RESULT : OK\n"), std::string::npos) << updater_output;

    // The converter now holds the firmware in section 0 and the image in section 1.
    const std::string image = read_file(ws.Proj_Dir + "/bin/bank.bin");
    // 12 bytes before and 12 after three rows of 3 bytes each, two receive and one transmit: 33
    // bytes.
    ASSERT_EQ(image.size(), 12u + 3 * 3 + 12);
    const std::string memory = sim.memory();
    EXPECT_EQ(memory.substr(0x4000, firmware.size()), firmware);
    EXPECT_EQ(memory.substr(0x24000, image.size()), image);
    // The update must leave no .b79 file anywhere in the program folder.
    for (const auto& e : fs::recursive_directory_iterator(app))
        EXPECT_NE(e.path().extension(), ".b79") << e.path();
}

} // namespace
