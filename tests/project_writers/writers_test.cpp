/*
 * Checks that every program and dialog that writes a project writes only inside the project's own
 * folder, whatever symbolic links lead out of it. Each case builds a Scene, which is a temporary
 * root holding PROJECTS/P, an outside folder and an image file. A Layout then plants links from P
 * into outside, one Writer runs, and a recursive listing of outside is compared before and after.
 * For refused layouts the writer must fail with a message naming the link; for the other layout it
 * must succeed and replace the linked entry with a regular file. Every writer is run against every
 * layout.
 */
#include "configurator/ui/TFParGen.h"
#include "configurator/ui/TFRPdoMB.h"
#include "configurator/ui/TFTPdoMB.h"
#include "configurator/ui/TFVozareraFirmWare.h"
#include "configurator/workspace/workspace.h"
#include "tests/brevolt_image/image_program.h"
#include "tests/brevolt_update/program.h"
#include "tests/support/find_control.h"
#include "tests/support/recording_messages.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The same bytes serve as the image that unpack is given and as what the simulator loads for
// read-config; the tests need only that both writers accept them.
const std::string Empty_Image("\x0c\0\0\0\x0c\0\0\0\x0c\0\0\0", 12);

// A program folder with the project P, and a folder beside it that no write to P may touch.
struct Scene {
    // Members are initialised in declaration order, so root must stay first: every path below is
    // built from it, and projects must come before project.
    TempDir root;
    std::string projects = root / "PROJECTS";
    std::string project = projects + "/P";
    std::string outside = root / "outside";
    std::string image = root / "image.bin"; // the image that unpack and read-config are given
};

// Where the project leads out of its folder.
struct Layout {
    const char* name;
    std::function<void(Scene&)> make;
    // True where a link stands for the bin folder or for P itself. Files_Linked links only single
    // files, and writers are expected to replace those links rather than refuse.
    bool refused; // every writer refuses it
    friend void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }
};

void outside_project_files(const std::string& folder)
{
    write_file(folder + "/ParGen.xml", "<Par_Gen/>");
    write_file(folder + "/RPDOs.xml", "<RPDO/>");
    write_file(folder + "/TPDOs.xml", "<TPDO/>");
}

const Layout Bin_Linked{"BinLinkedOutside",
                        [](Scene& s) {
                            fs::create_directories(s.project);
                            fs::create_directories(s.outside);
                            write_file(s.outside + "/bank.bin", "someone else's");
                            // A relative link resolves from its own folder PROJECTS/P, so
                            // ../../outside leads to root/outside and P/bin/bank.bin would be
                            // outside's bank.bin.
                            fs::create_directory_symlink("../../outside", s.project + "/bin");
                        },
                        true};
// Every project file, and the bank under a real bin folder, is a link to a file in outside, so a
// writer that wrote through the links would change outside's contents.
const Layout Files_Linked{"FilesLinkedOutside",
                          [](Scene& s) {
                              fs::create_directories(s.project + "/bin");
                              fs::create_directories(s.outside);
                              outside_project_files(s.outside);
                              write_file(s.outside + "/bank.bin", "someone else's");
                              for (const char* name : {"ParGen.xml", "RPDOs.xml", "TPDOs.xml"})
                                  fs::create_symlink(s.outside + "/" + name, s.project + "/" + name);
                              fs::create_symlink(s.outside + "/bank.bin", s.project + "/bin/bank.bin");
                          },
                          false};
const Layout Folder_Linked{"ProjectFolderLinked",
                           [](Scene& s) {
                               fs::create_directories(s.projects);
                               fs::create_directories(s.outside + "/bin");
                               outside_project_files(s.outside);
                               write_file(s.outside + "/bin/bank.bin", "someone else's");
                               // Resolved from PROJECTS, ../outside makes P itself the outside
                               // folder, so its bin and XML files are outside's own.
                               fs::create_directory_symlink("../outside", s.project);
                           },
                           true};

// What a writer did: whether it wrote, and what it said.
struct Outcome {
    bool wrote = false;
    std::string said;
};

// A writer of the project, and the entry of the project it writes.
struct Writer {
    const char* name;
    const char* writes;
    std::function<Outcome(Scene&)> run;
    friend void PrintTo(const Writer& w, std::ostream* os) { *os << w.name; }
};

// A program counts as having written when it exits with status 0; its output and error streams are
// joined so the refusal message is found in either.
Outcome of(const ProgramRun& r) { return {r.status == 0, r.out + r.err}; }

// Points a workspace at the scene's P through its folder fields and calls Set_Files only after
// they are set, so the dialogs edit this project rather than one opened by name.
Workspace project_workspace(const Scene& s)
{
    Workspace ws;
    ws.Projects_Dir = s.projects;
    ws.Proj_Name = "P";
    ws.Proj_Dir = s.project;
    ws.Set_Files();
    return ws;
}

// Shows the editor and presses its OK with the mouse, as the user does.
Outcome press_ok(QDialog& dialog, const char* ok, const RecordingMessages& messages)
{
    // The first processEvents lets the shown dialog settle before the click; the second lets the
    // click's handling finish before result() and the messages are read.
    dialog.show();
    QCoreApplication::processEvents();
    QTest::mouseClick(control<QPushButton>(dialog, ok), Qt::LeftButton);
    QCoreApplication::processEvents();
    // The outcome is written when the dialog was accepted, and what it said is the last message
    // shown, or empty when none was.
    return {dialog.result() == QDialog::Accepted, messages.texts().empty() ? "" : messages.texts().back()};
}

const Writer Build{"Build", "bin/bank.bin", [](Scene& s) { return of(brevolt_image({"build", s.project})); }};
const Writer Unpack{"UnpackForce", "RPDOs.xml", [](Scene& s) {
                        return of(brevolt_image({"unpack", s.image, s.project, "--force"}));
                    }};
const Writer Read_Config{"ReadConfigForce", "RPDOs.xml", [](Scene& s) {
                             // The simulated device gets the image loaded at 24000. --force is
                             // needed because P already exists in every layout.
                             SimProcess sim({"--load", "24000:" + s.image});
                             Program p({"read-config", sim.device(), "--project", s.project, "--force"});
                             const ProgramEnd f = p.finish();
                             return Outcome{f.status == 0, f.out + f.err};
                         }};
const Writer Par_Gen_Ok{"ParGenOk", "ParGen.xml", [](Scene& s) {
                            Workspace ws = project_workspace(s);
                            RecordingMessages messages;
                            TFParGen dialog(ws, messages);
                            // The OK buttons differ by name: Btn_OK here, bitbtn1 in the PDO
                            // editors.
                            return press_ok(dialog, "Btn_OK", messages);
                        }};
const Writer Rpdos_Ok{"RpdosOk", "RPDOs.xml", [](Scene& s) {
                          Workspace ws = project_workspace(s);
                          RecordingMessages messages;
                          TFRPdoMB dialog(ws, messages);
                          return press_ok(dialog, "bitbtn1", messages);
                      }};
const Writer Tpdos_Ok{"TpdosOk", "TPDOs.xml", [](Scene& s) {
                          Workspace ws = project_workspace(s);
                          RecordingMessages messages;
                          TFTPdoMB dialog(ws, messages);
                          return press_ok(dialog, "bitbtn1", messages);
                      }};
const Writer Update_Device{
    "UpdateDevice", "bin/bank.bin", [](Scene& s) {
        Workspace ws;
        RecordingMessages messages;
        // The main window is built over the scene's root, so open_project("P") finds the scene's
        // PROJECTS/P.
        TFVozareraFirmWare main(ws, messages, s.root.path());
        ws.open_project("P");
        main.show();
        QTest::mouseClick(control<QPushButton>(main, "Btn_CreateBin"), Qt::LeftButton);
        QCoreApplication::processEvents();
        // Unlike press_ok, success here means no message was shown at all; any message, refusal or
        // otherwise, counts as not written.
        return Outcome{messages.texts().empty(), messages.texts().empty() ? "" : messages.texts().back()};
    }};

// Every entry under folder, links not followed: its path, its kind and its content.
std::vector<std::string> tree(const std::string& folder)
{
    std::vector<std::string> entries;
    // recursive_directory_iterator does not follow directory links by default, so a link to
    // outside is listed with its target and is never entered.
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string path = fs::relative(e.path(), folder).string();
        if (e.is_symlink())
            entries.push_back(path + " -> " + fs::read_symlink(e.path()).string());
        else if (e.is_directory())
            entries.push_back(path + "/");
        else
            entries.push_back(path + ": " + read_file(e.path().string()));
    }
    // Iteration order is unspecified, so the entries are sorted for two listings of an unchanged
    // tree to compare equal.
    std::sort(entries.begin(), entries.end());
    return entries;
}

class ProjectWriters : public testing::TestWithParam<std::tuple<Writer, Layout>> {};

TEST_P(ProjectWriters, WriteOnlyInsideTheProjectFolder)
{
    const auto& [writer, layout] = GetParam();
    Scene s;
    write_file(s.image, Empty_Image);
    layout.make(s);
    // Taken after the layout is made, so the link targets and their contents form the baseline.
    const std::vector<std::string> outside_before = tree(s.outside);

    const Outcome o = writer.run(s);

    // Checked for every layout, refused or not: outside must be unchanged even when the writer
    // succeeded by replacing the links.
    EXPECT_EQ(tree(s.outside), outside_before) << o.said;
    if (layout.refused) {
        EXPECT_FALSE(o.wrote) << o.said;
        EXPECT_TRUE(has(o.said, "is a link: a project's files are written only inside the project's own folder"))
            << o.said;
    } else {
        // symlink_status does not follow links, so the next check passes only when the entry is
        // now a real file, not the old link.
        EXPECT_TRUE(o.wrote) << o.said;
        // The link itself was replaced by the project's own file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(s.project + "/" + writer.writes))) << o.said;
    }
}

// Seven writers times three layouts give 21 cases, each named Writer_Layout.
INSTANTIATE_TEST_SUITE_P(EveryWriter, ProjectWriters,
                         testing::Combine(testing::Values(Build, Unpack, Read_Config, Par_Gen_Ok, Rpdos_Ok, Tpdos_Ok,
                                                          Update_Device),
                                          testing::Values(Bin_Linked, Files_Linked, Folder_Linked)),
                         [](const testing::TestParamInfo<std::tuple<Writer, Layout>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

} // namespace
