/*
 * Turns a failed open of a serial port into a cause and a message that tells the user what to do.
 * describe_open_failure sorts error numbers into missing, permission, busy, not a port and other.
 * A permission error first gathers the port's owner, group, mode and this user's standing in the
 * group through port_ownership. describe_permission_failure then chooses its advice from that:
 * join the group, log out and in again, or a report of the raw permissions. User and group names
 * come from the reentrant lookups, run through look_up's growing buffer.
 */
#include "platform/port_problem.h"

#include "platform/posix/file_kind.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Calls lookup with a buffer that grows while it is too small for the entry (ERANGE). The
// lookup copies what it needs out of the buffer, which ends with this call.
template<typename Lookup> void look_up(Lookup lookup)
{
    // Starts at 1024 bytes and doubles on each ERANGE up to 1048576 bytes. A lookup that is still
    // too small at that size keeps its last result.
    std::vector<char> buffer(1024);
    while (lookup(buffer) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
}

std::string group_name(gid_t gid)
{
    // The number itself stands as the name when the group is not in the database or the lookup
    // fails.
    std::string name = std::to_string(gid);
    look_up([&](std::vector<char>& b) {
        group entry{};
        group* found = nullptr;
        const int err = getgrgid_r(gid, &entry, b.data(), b.size(), &found);
        if (err == 0 && found)
            name = found->gr_name;
        return err;
    });
    return name;
}

std::string user_name(uid_t uid)
{
    // As with groups, an unknown uid is shown as its number.
    std::string name = std::to_string(uid);
    look_up([&](std::vector<char>& b) {
        passwd entry{};
        passwd* found = nullptr;
        const int err = getpwuid_r(uid, &entry, b.data(), b.size(), &found);
        if (err == 0 && found)
            name = found->pw_name;
        return err;
    });
    return name;
}

// Whether the running process holds the group, as its effective group or as one of its
// supplementary groups. This is what the current login has.
bool process_has_group(gid_t gid)
{
    if (getegid() == gid)
        return true;
    // getgroups with size 0 returns only the count. The list is then read into a vector of that
    // size, and only the entries actually returned are searched.
    const int n = getgroups(0, nullptr);
    if (n <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(n));
    const int got = getgroups(n, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

// Whether the user and group database lists this user in the group: what the next login has.
bool user_has_joined(gid_t gid)
{
    std::string name;
    gid_t primary = 0;
    look_up([&](std::vector<char>& b) {
        passwd entry{};
        passwd* found = nullptr;
        const int err = getpwuid_r(geteuid(), &entry, b.data(), b.size(), &found);
        if (err == 0 && found) {
            name = found->pw_name;
            primary = found->pw_gid;
        }
        return err;
    });
    // With no database entry for the effective user, no joined groups can be found.
    if (name.empty())
        return false;
    if (primary == gid)
        return true;
    // getgrouplist returns -1 and sets count to the number needed when the array is too small. The
    // array then grows to at least that, over up to 8 tries: 64, then 150 for a user in 150
    // groups.
    int size = 64;
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::vector<gid_t> groups(static_cast<std::size_t>(size));
        int count = size;
        if (getgrouplist(name.c_str(), primary, groups.data(), &count) >= 0)
            return std::find(groups.begin(), groups.begin() + count, gid) != groups.begin() + count;
        size = std::max(count, size * 2); // count is now the number the user has
    }
    return false;
}

} // namespace

// Empty when the path cannot be stat'ed or is a character device. Otherwise it is the kind in
// words, for example "a folder".
std::string not_a_serial_port(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISCHR(st.st_mode))
        return {};
    return file_kind_text(st.st_mode);
}

// known stays false when the port cannot be stat'ed. standing keeps its default unless the process
// or the database shows membership.
PortOwnership port_ownership(const std::string& port)
{
    PortOwnership o;
    struct stat st {};
    if (::stat(port.c_str(), &st) != 0)
        return o;
    o.known = true;
    o.owner = user_name(st.st_uid);
    o.group = group_name(st.st_gid);
    // Keeps the permission, setuid, setgid and sticky bits, so a character device's 020660 becomes
    // 0660.
    o.mode = st.st_mode & 07777;
    o.user_is_owner = st.st_uid == geteuid();
    // The live login is checked first, so a user who has joined and already has the group counts
    // as InLogin.
    if (process_has_group(st.st_gid))
        o.standing = GroupStanding::InLogin;
    else if (user_has_joined(st.st_gid))
        o.standing = GroupStanding::JoinedNotInLogin;
    return o;
}

PortProblem describe_permission_failure(const std::string& port, int error, const PortOwnership& o)
{
    std::string text = cannot_open_text(port, error) + " ";
    const bool group_would_help = joining_group_lets_in(o);
    if (!o.known) {
        text += "The system refuses this user access to the port.";
    } else if (group_would_help && o.standing == GroupStanding::NotMember) {
        text += "The port belongs to the group " + o.group + ", which this user is not in: run 'sudo usermod -aG "
            + o.group + " $USER', then log out and in again.";
    } else if (group_would_help && o.standing == GroupStanding::JoinedNotInLogin) {
        text += "The port belongs to the group " + o.group
            + ", which this user has joined, but this login does not have it yet: log out and in again.";
    } else {
        // Reached also when the group would not help. The mode is printed as four octal digits,
        // for example 0660 or 2660.
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", o.mode);
        text += "The port's permissions refuse this user (owner " + o.owner + ", group " + o.group + ", mode " + mode
            + ").";
    }
    return {Cause::permission, text};
}

PortProblem describe_open_failure(const std::string& port, int error)
{
    // Error numbers are grouped by what the user can do. EISDIR and ENOTTY are what
    // probe_serial_port returns for a folder or a non-terminal.
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return {Cause::port_missing,
                cannot_open_text(port, error)
                    + " The port is not there: check that the adapter is plugged in and the port's name is right."};
    case EACCES:
    // Only a permission error looks up the ownership, since only its message needs it.
    case EPERM: return describe_permission_failure(port, error, port_ownership(port));
    case EBUSY:
    case EWOULDBLOCK:
        return {Cause::port_busy,
                cannot_open_text(port, error) + " Another program is using the port: close it, then try again."};
    case ENOTTY:
    case EISDIR:
    case ENOTDIR:
    case EINVAL: return not_a_serial_port_problem(port, error, "It is a device but no terminal, so not a serial port.");
    default: return {Cause::port_error, cannot_open_text(port, error)};
    }
}

// The command offered for finding which program holds the port.
std::string port_holder_command() { return "fuser -v"; }
