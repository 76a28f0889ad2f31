#pragma once

#include "platform/cause.h"

#include <string>

// Why a serial port could not be opened: a short cause code for programs and logs, and one
// sentence for the user that names the port and the system's reason.
struct PortProblem {
    Cause cause = Cause::none; // port_missing, permission, port_busy, not_a_serial_port or port_error
    std::string detail;
    bool operator==(const PortProblem&) const = default;
};

// The start every problem's sentence shares: "cannot open PORT: REASON.", with the system's
// reason for error.
std::string cannot_open_text(const std::string& port, int error);

// The not-a-serial-port problem of an open that failed with error (ENOTTY, EISDIR, ENOTDIR,
// EINVAL): what stands there when not_a_serial_port tells, else what the error means;
// device_no_port is the sentence for a device that answers as no serial port.
PortProblem not_a_serial_port_problem(const std::string& port, int error, const std::string& device_no_port);

// The problem of a failed open of port, from the errno of the open, of the exclusive lock every
// opener takes, or of the terminal settings (on Linux):
//   port-missing       ENOENT, ENODEV, ENXIO
//   permission         EACCES, EPERM: names the group that owns the device and what lets this
//                      user in (see describe_permission_failure)
//   port-busy          EBUSY, EWOULDBLOCK (the lock is held by another program); both read
//                      "Device or resource busy", since a lock that is taken is a busy port
//   not-a-serial-port  ENOTTY (not a terminal), EISDIR, ENOTDIR, EINVAL (a setting refused)
//   port-error         anything else
// The error alone decides the cause. The port is only looked at (stat, never opened) to say
// more: to whom it belongs, or what it is when it is no serial port. A path that is no device
// at all fails its open with whatever the file gives (EACCES for a regular file this user may
// not write): tell that apart first with not_a_serial_port, as probe_serial_port
// (platform/port_info.h) does.
// On Windows, where a COM port another program has open refuses access and no group decides who
// may open one:
//   port-missing       ENOENT, ENODEV, ENXIO: names the COM ports there are
//   port-busy          EBUSY, EWOULDBLOCK, EACCES, EPERM
//   not-a-serial-port  ENOTTY, EISDIR, ENOTDIR, EINVAL
//   port-error         anything else
PortProblem describe_open_failure(const std::string& port, int error);

// What stands at path when it can never be a serial port, found with stat without opening it:
// "a folder", "a regular file", "a FIFO", "a socket"...; empty when it is a character device,
// is missing or cannot be looked at. A character device that is no terminal (/dev/null) shows
// only once it is open: isatty fails there, and the opener reports ENOTTY. On Windows only a
// path with a folder in it is looked at ("a folder" or "a regular file"); a device's name (COM3,
// NUL) gives empty.
std::string not_a_serial_port(const std::string& path);

// This user's standing with the group that owns a port.
enum class GroupStanding {
    NotMember, // neither this process nor the user's entry in the group database has the group
    JoinedNotInLogin, // the group database lists the user in it; this login started before
    InLogin // the process has the group (its effective or a supplementary group)
};

// Who may open a port, as stat and the user and group database tell it; never known on Windows.
struct PortOwnership {
    bool known = false; // stat answered; nothing else is filled otherwise
    std::string owner = {}; // its name, or its number when the database has none
    std::string group = {}; // likewise
    unsigned mode = 0; // the permission bits
    bool user_is_owner = false; // the owner's bits apply to this user, not the group's
    GroupStanding standing = GroupStanding::NotMember;
};

PortOwnership port_ownership(const std::string& port);

// Whether joining the port's group would let this user open it: the group may read and write
// it, everyone else may not, and the owner's bits do not apply to this user instead.
bool joining_group_lets_in(const PortOwnership& ownership);

// The permission problem (EACCES or EPERM) of port. Joining the group is advised only when it
// would let this user in: the group may read and write the port, everyone else may not, and the
// owner's bits do not apply to this user instead; a user who has joined it already is told to
// log in again. Otherwise the sentence says the port's permissions refuse this user, and shows
// them. On Windows it is describe_open_failure's problem.
PortProblem describe_permission_failure(const std::string& port, int error, const PortOwnership& ownership);

// The command that shows which program holds a port, to be followed by the port's name
// ("fuser -v"); empty where the system has none at hand (Windows).
std::string port_holder_command();
