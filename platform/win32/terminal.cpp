#include "platform/terminal.h"

#include <cstdlib>

#include <windows.h>

namespace {

// The console's mode as the program found it, given back as it ends: the shell the console
// belongs to gets it as it was.
HANDLE changed_console = nullptr;
DWORD mode_found = 0;

void give_back_console_mode() { SetConsoleMode(changed_console, mode_found); }

} // namespace

bool standard_output_takes_live_lines()
{
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(out, &mode))
        return false; // a file or a pipe
    if (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING)
        return true;
    // A console before Windows 10 refuses it, and would print ESC[K as it stands.
    if (!SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING))
        return false;
    if (changed_console == nullptr) {
        changed_console = out;
        mode_found = mode;
        std::atexit(give_back_console_mode);
    }
    return true;
}

int standard_output_width(int fallback)
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info))
        return fallback;
    const int width = info.srWindow.Right - info.srWindow.Left + 1;
    return width > 0 ? width : fallback;
}
