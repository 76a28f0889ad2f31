/*
 * Tells whether standard output is a terminal and how many columns wide it is.
 */
#include "platform/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

bool standard_output_takes_live_lines() { return ::isatty(STDOUT_FILENO) == 1; }

int standard_output_width(int fallback)
{
    winsize size{};
    // A reported width of zero also gives the fallback.
    return ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? int{size.ws_col} : fallback;
}
