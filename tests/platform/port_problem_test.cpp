/*
 * Checks how a failed open of a serial port becomes a cause word and a sentence, using a temporary
 * folder that holds a group-writable file, a missing name and the folder itself, plus /dev/null as
 * a device. The OpenFailure cases pair an errno value with what stands at the path, and expect the
 * sentence to name the port, carry the error's own words and add advice that fits the cause.
 * Separate tests check how a non-port is classified from its path alone and how the owner, group,
 * mode and group standing of a port are read. PermissionFailure then applies chosen standings and
 * modes to the real file's owner and group, and checks which advice the permission sentence gives.
 */
#include "platform/port_problem.h"

#include "tests/support/blocking_guard.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/stat.h>

namespace {

// What stands at the port's path in a case.
enum class At { Nothing, File, Folder, DevNull };

// The name of the group that owns path, read apart from the code under test.
std::string group_of(const std::string& path)
{
    // Reads the owning group directly through stat and the group database, so the expected name
    // does not depend on how the code under test finds it; a failed stat yields "?".
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return "?";
    // getgrgid gives null when the id has no entry in the group database; the numeric id is
    // returned then, so the expectation still names something.
    const group* g = getgrgid(st.st_gid);
    return g ? g->gr_name : std::to_string(st.st_gid);
}

// A port's path of each kind in a temporary folder; the file may be read and written by its
// group, as a serial device is.
class PortPaths {
public:
    // Members are built before the body runs, so dir already exists here. chmod sets exactly 0660
    // whatever the process umask is, and the mode check in PortOwnership relies on that.
    PortPaths()
    {
        write_file(dir / "ttyUSB0", "");
        ::chmod((dir / "ttyUSB0").c_str(), 0660);
    }
    // Nothing gives ttyUSB9, which no step creates; Folder gives the temporary folder itself;
    // DevNull gives a real character device.
    std::string path(At at) const
    {
        switch (at) {
        case At::Nothing: return dir / "ttyUSB9";
        case At::File: return dir / "ttyUSB0";
        case At::Folder: return dir.path();
        case At::DevNull: return "/dev/null";
        }
        return {};
    }
    TempDir dir;
};

// One open failure: the errno value passed in, what stands at the port's path, the expected cause
// word, and the words the sentence must and must not hold.
struct Failure {
    const char* name;
    int error;
    At at;
    std::string cause;
    // Words the sentence holds besides the port; "{group}" stands for the group that owns it.
    std::vector<std::string> words;
    // Defaults to empty so the cases can leave it out of their designated initializers.
    std::vector<std::string> not_words = {};
    // Lets googletest print the case by its name instead of its bytes when an expectation fails.
    friend void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }
};

class OpenFailure : public ::testing::TestWithParam<Failure> {
protected:
    // googletest builds a fresh fixture for each parameter, so each case gets its own temporary
    // folder and file.
    PortPaths paths;
};

TEST_P(OpenFailure, GivesItsCauseAndASentenceNamingThePortAndTheReason)
{
    const Failure& f = GetParam();
    const std::string port = paths.path(f.at);
    // The error is passed in rather than produced by a real open, so any errno value can be tried
    // against any kind of path.
    const PortProblem problem = describe_open_failure(port, f.error);
    EXPECT_EQ(cause_word(problem.cause), f.cause);
    // The port must appear exactly as given, followed by a colon; for At::File that is the full
    // temporary path.
    EXPECT_NE(problem.detail.find("cannot open " + port + ": "), std::string::npos) << problem.detail;
    for (std::string word : f.words) {
        // Expands the placeholder to the group that group_of reads, so the sentence must name the
        // file's actual group.
        if (word == "{group}")
            word = group_of(port);
        EXPECT_NE(problem.detail.find(word), std::string::npos) << "no \"" << word << "\" in: " << problem.detail;
    }
    // not_words catches advice meant for another cause leaking into this one, for example the
    // plugged-in hint appearing for EIO.
    for (const std::string& word : f.not_words)
        EXPECT_EQ(problem.detail.find(word), std::string::npos) << "\"" << word << "\" in: " << problem.detail;
}

// Each case is named by its name field, which must stay a valid test name of letters, digits and
// underscores. lock_held expects EWOULDBLOCK, whose usual strerror text speaks of a resource
// temporarily unavailable, to read as busy instead. The two ENOTTY cases differ only in what
// stands at the path, so the wording must depend on the path as well as on the error.
INSTANTIATE_TEST_SUITE_P(Errors, OpenFailure,
                         ::testing::Values(Failure{.name = "no_such_file",
                                                   .error = ENOENT,
                                                   .at = At::Nothing,
                                                   .cause = "port-missing",
                                                   .words = {"No such file or directory", "plugged in"}},
                                           Failure{.name = "no_such_device",
                                                   .error = ENODEV,
                                                   .at = At::Nothing,
                                                   .cause = "port-missing",
                                                   .words = {"No such device"}},
                                           Failure{.name = "device_gone",
                                                   .error = ENXIO,
                                                   .at = At::Nothing,
                                                   .cause = "port-missing",
                                                   .words = {"No such device or address"}},
                                           Failure{.name = "access_refused",
                                                   .error = EACCES,
                                                   .at = At::File,
                                                   .cause = "permission",
                                                   .words = {"Permission denied", "{group}"}},
                                           Failure{.name = "not_permitted",
                                                   .error = EPERM,
                                                   .at = At::File,
                                                   .cause = "permission",
                                                   .words = {"Operation not permitted", "{group}"}},
                                           Failure{.name = "busy",
                                                   .error = EBUSY,
                                                   .at = At::File,
                                                   .cause = "port-busy",
                                                   .words = {"Device or resource busy", "Another program"}},
                                           Failure{.name = "lock_held",
                                                   .error = EWOULDBLOCK,
                                                   .at = At::File,
                                                   .cause = "port-busy",
                                                   .words = {"Device or resource busy", "Another program"},
                                                   .not_words = {"temporarily"}},
                                           Failure{.name = "regular_file",
                                                   .error = ENOTTY,
                                                   .at = At::File,
                                                   .cause = "not-a-serial-port",
                                                   .words = {"Inappropriate ioctl for device",
                                                             "a regular file, not a serial port"}},
                                           Failure{.name = "device_but_no_terminal",
                                                   .error = ENOTTY,
                                                   .at = At::DevNull,
                                                   .cause = "not-a-serial-port",
                                                   .words = {"Inappropriate ioctl for device", "no terminal"}},
                                           Failure{.name = "folder",
                                                   .error = EISDIR,
                                                   .at = At::Folder,
                                                   .cause = "not-a-serial-port",
                                                   .words = {"Is a directory", "a folder, not a serial port"}},
                                           Failure{.name = "path_through_a_file",
                                                   .error = ENOTDIR,
                                                   .at = At::Nothing,
                                                   .cause = "not-a-serial-port",
                                                   .words = {"Not a directory", "not a serial port"}},
                                           Failure{.name = "settings_refused",
                                                   .error = EINVAL,
                                                   .at = At::Nothing,
                                                   .cause = "not-a-serial-port",
                                                   .words = {"Invalid argument", "settings"}},
                                           Failure{.name = "input_output",
                                                   .error = EIO,
                                                   .at = At::Nothing,
                                                   .cause = "port-error",
                                                   .words = {"Input/output error"},
                                                   .not_words = {"plugged", "group", "Another program", "serial port"}},
                                           Failure{.name = "too_many_files",
                                                   .error = EMFILE,
                                                   .at = At::Nothing,
                                                   .cause = "port-error",
                                                   .words = {"Too many open files"}}),
                         [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

TEST(NotASerialPort, TellsWhatStandsThereWithoutOpeningIt)
{
    PortPaths paths;
    // A FIFO is tried because opening one for reading can wait for a writer; this check must tell
    // what it is without opening it.
    make_fifo(paths.dir / "fifo");
    // Each kind of entry that can be told from the path alone gets its own phrase: a regular file,
    // a folder, a FIFO.
    EXPECT_EQ(not_a_serial_port(paths.path(At::File)), "a regular file");
    EXPECT_EQ(not_a_serial_port(paths.path(At::Folder)), "a folder");
    EXPECT_EQ(not_a_serial_port(paths.dir / "fifo"), "a FIFO");
    // What only an open can tell, or nothing to tell.
    EXPECT_EQ(not_a_serial_port("/dev/null"), "");
    // A missing path also gives the empty string, so an empty result means there is nothing to
    // say, not a further kind of entry.
    EXPECT_EQ(not_a_serial_port(paths.path(At::Nothing)), "");
}

TEST(PortOwnership, IsReadFromTheDeviceAndThisProcess)
{
    PortPaths paths;
    const std::string port = paths.path(At::File);
    const PortOwnership o = port_ownership(port);
    EXPECT_TRUE(o.known);
    EXPECT_EQ(o.group, group_of(port));
    // 0660 comes from the chmod in PortPaths, not from the umask.
    EXPECT_EQ(o.mode, 0660u);
    EXPECT_TRUE(o.user_is_owner); // the test made the file
    EXPECT_EQ(o.standing, GroupStanding::InLogin); // a new file takes the creator's group
    // A path that does not exist gives known == false rather than an error.
    EXPECT_FALSE(port_ownership(paths.path(At::Nothing)).known);
}

// One permission case: the ownership fed in, and the words the sentence must and must not hold.
// The test overwrites owner and group from the real file.
struct Standing {
    const char* name;
    PortOwnership ownership;
    std::vector<std::string> words;
    std::vector<std::string> not_words;
    friend void PrintTo(const Standing& s, std::ostream* os) { *os << s.name; }
};

class PermissionFailure : public ::testing::TestWithParam<Standing> {};

// The group is the real one of a temporary file; this user's standing with it is set by each
// case, since a test cannot leave its own groups.
TEST_P(PermissionFailure, SaysWhatLetsThisUserIn)
{
    PortPaths paths;
    const std::string port = paths.path(At::File);
    // Read from the real temporary file, so the expected group name exists on this machine.
    const PortOwnership real = port_ownership(port);
    PortOwnership o = GetParam().ownership;
    // Only owner and group come from the file. Mode, standing and user_is_owner stay as the case
    // set them, so one file can stand for any standing.
    o.owner = real.owner;
    o.group = real.group;

    // The ownership is passed in directly, so the sentence depends only on o and not on this
    // process's real groups.
    const PortProblem problem = describe_permission_failure(port, EACCES, o);
    EXPECT_EQ(cause_word(problem.cause), "permission");
    std::vector<std::string> words = GetParam().words;
    // Every case must carry the strerror text for EACCES, followed by a full stop, after the port.
    words.push_back("cannot open " + port + ": Permission denied.");
    for (std::string word : words) {
        // For a group named dialout this expands to run 'sudo usermod -aG dialout $USER'.
        if (word == "{usermod}")
            word = "run 'sudo usermod -aG " + real.group + " $USER'";
        // The word group must come right before the name, so a bare group name elsewhere in the
        // sentence does not satisfy this check.
        if (word == "{group}")
            word = "group " + real.group;
        EXPECT_NE(problem.detail.find(word), std::string::npos) << "no \"" << word << "\" in: " << problem.detail;
    }
    for (const std::string& word : GetParam().not_words)
        EXPECT_EQ(problem.detail.find(word), std::string::npos) << "\"" << word << "\" in: " << problem.detail;
}

// The group bits decide the advice. In 0660 the group digit 6 grants read and write, so only the
// standing matters. In 0640 the digit 4 grants read only, and in 0600 the digit 0 grants nothing,
// so joining would not help and any usermod or log-out advice must be absent. With 0666 others may
// already read and write. For the owner only the owner digit is used, and it is 0 in 0060, so
// neither of these two points at the group. With nothing known, the sentence must not mention a
// group at all.
INSTANTIATE_TEST_SUITE_P(
    Standings, PermissionFailure,
    ::testing::Values(
        Standing{.name = "not_in_the_group",
                 .ownership = {.known = true, .mode = 0660, .standing = GroupStanding::NotMember},
                 .words = {"{group}", "which this user is not in", "{usermod}", "log out and in again"},
                 .not_words = {}},
        Standing{.name = "joined_before_this_login",
                 .ownership = {.known = true, .mode = 0660, .standing = GroupStanding::JoinedNotInLogin},
                 .words = {"{group}", "has joined", "this login does not have it yet", "log out and in again"},
                 .not_words = {"usermod"}},
        Standing{.name = "already_in_the_group",
                 .ownership = {.known = true, .mode = 0660, .standing = GroupStanding::InLogin},
                 .words = {"permissions refuse this user", "{group}", "mode 0660"},
                 .not_words = {"usermod", "log out"}},
        Standing{.name = "group_may_not_write",
                 .ownership = {.known = true, .mode = 0640, .standing = GroupStanding::NotMember},
                 .words = {"permissions refuse this user", "{group}", "mode 0640"},
                 .not_words = {"usermod", "log out"}},
        Standing{.name = "owner_only",
                 .ownership = {.known = true, .mode = 0600, .standing = GroupStanding::NotMember},
                 .words = {"permissions refuse this user", "mode 0600"},
                 .not_words = {"usermod", "log out"}},
        Standing{.name = "open_to_everyone",
                 .ownership = {.known = true, .mode = 0666, .standing = GroupStanding::NotMember},
                 .words = {"permissions refuse this user", "mode 0666"},
                 .not_words = {"usermod", "log out"}},
        Standing{.name = "owner_bits_apply",
                 .ownership
                 = {.known = true, .mode = 0060, .user_is_owner = true, .standing = GroupStanding::NotMember},
                 .words = {"permissions refuse this user", "mode 0060"},
                 .not_words = {"usermod", "log out"}},
        Standing{.name = "nothing_known",
                 .ownership = {},
                 .words = {"refuses this user"},
                 .not_words = {"usermod", "group"}}),
    [](const ::testing::TestParamInfo<Standing>& info) { return std::string(info.param.name); });

} // namespace
