#include "platform/port_problem.h"

#include <cerrno>
#include <system_error>

#include <sys/stat.h>

std::string cannot_open_text(const std::string& port, int error)
{
    // A lock held by another program reads as the busy port it means.
    if (error == EWOULDBLOCK)
        error = EBUSY;
    return "cannot open " + port + ": " + std::generic_category().message(error) + ".";
}

bool joining_group_lets_in(const PortOwnership& o)
{
    const bool group_may_open = (o.mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    // When everyone may open the port, its group is not what keeps this user out.
    const bool others_may_open = (o.mode & (S_IROTH | S_IWOTH)) == (S_IROTH | S_IWOTH);
    return o.known && group_may_open && !others_may_open && !o.user_is_owner;
}
