#include "platform/port_problem.h"

#include "platform/error_text.h"

#include <cerrno>
#include <system_error>

#include <sys/stat.h>

std::string cannot_open_text(const std::string& port, int error)
{
    // A lock held by another program reads as the busy port it means.
    if (error == EWOULDBLOCK)
        error = EBUSY;
    return "cannot open " + port + ": " + error_text(error) + ".";
}

PortProblem not_a_serial_port_problem(const std::string& port, int error, const std::string& device_no_port)
{
    const std::string kind = not_a_serial_port(port);
    std::string what = "It is not a serial port.";
    if (!kind.empty())
        what = "It is " + kind + ", not a serial port.";
    else if (error == ENOTTY)
        what = device_no_port;
    else if (error == EINVAL)
        what = "It refuses a serial port's settings.";
    return {Cause::not_a_serial_port, cannot_open_text(port, error) + " " + what};
}

bool joining_group_lets_in(const PortOwnership& o)
{
    const bool group_may_open = (o.mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    // When everyone may open the port, its group is not what keeps this user out.
    const bool others_may_open = (o.mode & (S_IROTH | S_IWOTH)) == (S_IROTH | S_IWOTH);
    return o.known && group_may_open && !others_may_open && !o.user_is_owner;
}
