#include "platform/terminal.h"

#include <windows.h>

bool standard_output_is_terminal()
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

int standard_output_width(int fallback)
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info))
        return fallback;
    const int width = info.srWindow.Right - info.srWindow.Left + 1;
    return width > 0 ? width : fallback;
}
