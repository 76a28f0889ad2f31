/*
 * Checks update_file_problem, which looks at the firmware file in MASTER and the project image in
 * the project's bin folder before the updater is started. It returns the first problem as a
 * message for the user, or an empty string. Each Case lays out files in a fresh Folders tree,
 * picks the boxes, and builds the expected text from the same paths. Missing files, files that are
 * not regular, dangling links, empty files and oversized files each get their own wording,
 * followed by one remedy per file. A last test runs the check as an unprivileged user to reach a
 * permission refusal.
 */
#include "configurator/wizard/update_files.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>

namespace fs = std::filesystem;

namespace {

// A program folder whose MASTER folder and project are laid out by each case.
struct Folders {
    TempDir dir;
    // Members are built in declaration order, so dir exists before these paths are formed from it,
    // and master exists before firmware.
    std::string master = dir / "app/MASTER";
    std::string project = dir / "app/PROJECTS/Line 4";
    std::string firmware = master + "/sim73914.sim";
    std::string image = project + "/bin/bank.bin";
    // Only the folders are made here, and each case writes or leaves out the files.
    Folders()
    {
        fs::create_directories(master);
        fs::create_directories(project + "/bin");
    }
};

const char* const firmware_remedy = "Put the maker's sim73914.sim there, or untick Firmware to write the project only.";
const char* const image_remedy = "Close this window and press Update Device to make it again, or untick Project.";

struct Case {
    const char* name;
    std::function<void(const Folders&)> lay_out;
    // {} ticks all four boxes, as the parameter text test shows with FW FR PW PR. The order is
    // firmware write, firmware read-back, project write, project read-back.
    UpdateChoices choices;
    // The expected message, from the folders; "" when the updater may be started.
    std::function<std::string(const Folders&)> message;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

// Non-empty contents well under both section sizes, so these files pass every check.
void both(const Folders& f)
{
    write_file(f.firmware, "firmware");
    write_file(f.image, "image");
}

void image_only(const Folders& f) { write_file(f.image, "image"); }

void firmware_only(const Folders& f) { write_file(f.firmware, "firmware"); }

class UpdateFiles : public ::testing::TestWithParam<Case> {};

TEST_P(UpdateFiles, AreCheckedBeforeTheUpdaterIsStarted)
{
    const Case& c = GetParam();
    Folders f;
    c.lay_out(f);
    // The expected text is built from this case's own Folders, so the temporary paths match.
    EXPECT_EQ(update_file_problem(c.choices, f.master, f.project), c.message(f));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateFiles,
    ::testing::Values(
        Case{"BothThere", both, {}, [](const Folders&) { return std::string(); }},
        Case{"FirmwareMissing",
             image_only,
             {},
             [](const Folders& f) {
                 // The image is there but the firmware is not, so the firmware's missing-file
                 // wording is expected.
                 return "Error! The firmware file " + f.firmware + " is not there. " + firmware_remedy;
             }},
        Case{"FirmwareMissingButNotTicked",
             image_only,
             {false, true, true, true},
             [](const Folders&) { return std::string(); }},
        Case{"ImageMissing",
             firmware_only,
             {},
             [](const Folders& f) { return "Error! The project image " + f.image + " is not there. " + image_remedy; }},
        Case{"ImageMissingButNotTicked",
             firmware_only,
             {true, true, false, true},
             [](const Folders&) { return std::string(); }},
        // The firmware is looked at first: it is written first.
        Case{"BothMissing",
             [](const Folders&) {},
             {},
             [](const Folders& f) {
                 // The text is the same as in FirmwareMissing, so the missing image is not
                 // reported.
                 return "Error! The firmware file " + f.firmware + " is not there. " + firmware_remedy;
             }},
        Case{"NothingTicked",
             [](const Folders&) {},
             {false, false, false, false},
             [](const Folders&) { return std::string(); }},
        Case{"FirmwareIsAFolder",
             [](const Folders& f) {
                 // A folder at the firmware's path exists but is not a regular file, and the
                 // message names its type.
                 fs::create_directories(f.firmware);
                 image_only(f);
             },
             {},
             [](const Folders& f) {
                 return "Error! The firmware file " + f.firmware + " cannot be read (not a regular file but a folder). "
                     + firmware_remedy;
             }},
        Case{"ImageIsAFifo",
             [](const Folders& f) {
                 firmware_only(f);
                 // A failing ASSERT_EQ here returns only from this lambda, so the case still runs
                 // its check afterwards.
                 ASSERT_EQ(mkfifo(f.image.c_str(), 0600), 0);
             },
             {},
             [](const Folders& f) {
                 return "Error! The project image " + f.image + " cannot be read (not a regular file but a FIFO). "
                     + image_remedy;
             }},
        Case{"FirmwareIsALinkThatLeadsNowhere",
             [](const Folders& f) {
                 // The link's target is never created, so the link exists but leads nowhere.
                 fs::create_symlink(f.master + "/gone.sim", f.firmware);
                 image_only(f);
             },
             {},
             [](const Folders& f) {
                 return "Error! The firmware file " + f.firmware + " cannot be read (a link that leads nowhere). "
                     + firmware_remedy;
             }},
        // The updater would refuse these; the wizard says which fault it is, with the sizes.
        Case{"FirmwareIsEmpty",
             [](const Folders& f) {
                 // The file is present but holds no bytes.
                 write_file(f.firmware, "");
                 image_only(f);
             },
             {},
             [](const Folders& f) {
                 return "Error! The firmware file " + f.firmware + " is empty. " + firmware_remedy;
             }},
        Case{"FirmwareLargerThanItsSection",
             [](const Folders& f) {
                 // One byte over the 131072 the message gives as the firmware section's size. The
                 // next case fills the section exactly and passes.
                 write_file(f.firmware, std::string(131073, 'F'));
                 image_only(f);
             },
             {},
             [](const Folders& f) {
                 return "Error! The firmware file " + f.firmware
                     + " is 131073 bytes; the firmware section holds 131072. " + firmware_remedy;
             }},
        Case{"FirmwareFillsItsSection",
             [](const Folders& f) {
                 write_file(f.firmware, std::string(131072, 'F'));
                 image_only(f);
             },
             {},
             [](const Folders&) { return std::string(); }},
        Case{"ImageIsEmpty",
             [](const Folders& f) {
                 firmware_only(f);
                 write_file(f.image, "");
             },
             {},
             [](const Folders& f) { return "Error! The project image " + f.image + " is empty. " + image_remedy; }},
        Case{"ImageLargerThanItsSection",
             [](const Folders& f) {
                 firmware_only(f);
                 // 16385 is one byte over the 16384 the message gives for the configuration
                 // section.
                 write_file(f.image, std::string(16385, 'P'));
             },
             {},
             [](const Folders& f) {
                 return "Error! The project image " + f.image
                     + " is 16385 bytes; the configuration section holds 16384. " + image_remedy;
             }},
        Case{"EmptyImageButProjectNotTicked",
             [](const Folders& f) {
                 firmware_only(f);
                 // The empty image is not checked because project write is unticked, while the
                 // firmware is checked and passes.
                 write_file(f.image, "");
             },
             {true, true, false, false},
             [](const Folders&) { return std::string(); }},
        Case{"FirmwareIsALinkToAFile",
             [](const Folders& f) {
                 write_file(f.master + "/v2.sim", "firmware");
                 // A link that resolves to a regular file passes like the file itself.
                 fs::create_symlink(f.master + "/v2.sim", f.firmware);
                 image_only(f);
             },
             {},
             [](const Folders&) { return std::string(); }}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// What update_file_problem says as a user who owns none of the test's files: as nobody, in a
// child process, when the test runs as root (whom no permission refuses).
std::string problem_as_unprivileged_user(const UpdateChoices& choices, const Folders& f)
{
    // The choices and folders are captured by reference, and the helper returns the text the
    // lambda gives.
    return text_as_unprivileged_user([&] { return update_file_problem(choices, f.master, f.project); });
}

TEST(UpdateFiles, AFileThisUserMayNotReadIsRefused)
{
    Folders f;
    both(f);
    // Every folder on the way to the image is opened to the other user so it can reach the image,
    // while only the firmware is kept from it.
    for (const std::string& path :
         {f.dir.path(), f.dir / "app", f.master, f.dir / "app/PROJECTS", f.project, f.project + "/bin", f.image})
        allow_unprivileged_user(path);
    keep_from_unprivileged_user(f.firmware);
    // With all boxes ticked the firmware is checked first, so its refusal is reported with the
    // system's message.
    EXPECT_EQ(problem_as_unprivileged_user({}, f),
              "Error! The firmware file " + f.firmware + " cannot be read (Permission denied). " + firmware_remedy);
    // Without Firmware, the project's image, which this user may read, is all that counts.
    EXPECT_EQ(problem_as_unprivileged_user({false, false, true, true}, f), "");
}

} // namespace
