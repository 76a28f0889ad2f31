// Live lines on a Windows console: they redraw themselves with ESC[K, which a console obeys only
// once its virtual-terminal processing is on.

#include "platform/terminal.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// Standard output set to another handle for as long as this lives.
class StandardOutput {
public:
    explicit StandardOutput(HANDLE handle) : before_(GetStdHandle(STD_OUTPUT_HANDLE))
    {
        SetStdHandle(STD_OUTPUT_HANDLE, handle);
    }
    ~StandardOutput() { SetStdHandle(STD_OUTPUT_HANDLE, before_); }
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

private:
    HANDLE before_;
};

TEST(WindowsTerminal, AConsoleObeysTheSequencesOfLiveLines)
{
    // The console the test runs in: wine gives one to a program started on a terminal (and none
    // it could make to a program started without one, as in the loop over every test).
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD found = 0;
    if (console == INVALID_HANDLE_VALUE || !GetConsoleMode(console, &found))
        GTEST_SKIP() << "no console: scripts/test-windows runs this on a terminal of its own";
    ASSERT_TRUE(SetConsoleMode(console, found & ~static_cast<DWORD>(ENABLE_VIRTUAL_TERMINAL_PROCESSING)));
    {
        const StandardOutput out(console);
        EXPECT_TRUE(standard_output_takes_live_lines());
        DWORD mode = 0;
        ASSERT_TRUE(GetConsoleMode(console, &mode));
        EXPECT_TRUE(mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) << "ESC[K would be printed as it stands";
    }
    SetConsoleMode(console, found);
    CloseHandle(console);
}

TEST(WindowsTerminal, APipeTakesALineForEachChange)
{
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
    {
        const StandardOutput out(write_end);
        EXPECT_FALSE(standard_output_takes_live_lines());
    }
    CloseHandle(read_end);
    CloseHandle(write_end);
}

} // namespace
