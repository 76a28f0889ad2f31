/*
 * Starts a program and waits for it, and turns its exit code into words. The program and its
 * arguments are joined into one Windows command line. While it runs, the process is polled every
 * 10 ms until it ends or the time bound passes, and the caller's step is called between polls. A
 * start failure comes back as an errno value through errno_from_win32. The exit code is filled in
 * only when the caller asks for it and Windows can read it.
 */
#include "platform/process.h"

#include "platform/command_line.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_error.h"

#include <cstdint>
#include <cstdio>
#include <thread>

#include <windows.h>

std::string program_exit_text(const ProgramExit& exit)
{
    // A crash code stored in the signed int reads as negative; the unsigned view restores it, so
    // the comparison below sees it.
    const auto code = static_cast<std::uint32_t>(exit.code);
    // An exception that ended the process (0xC0000005, an access violation) reads in hexadecimal.
    if (code >= 0xC0000000u) {
        char text[16];
        // "0x", eight digits and the terminator take 11 of the 16 bytes.
        std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
        return std::string("exit code ") + text;
    }
    return "exit code " + std::to_string(code);
}

ProgramWait start_program_and_wait(const std::string& program, const std::vector<std::string>& args, bool hidden,
                                   std::chrono::milliseconds bound, const std::function<void()>& between_steps,
                                   int* start_error, ProgramExit* exit)
{
    // The program's name leads the list, so it becomes the first word of the command line.
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::wstring line = wide_from_utf8(windows_command_line(all));

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (hidden) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;
    }
    PROCESS_INFORMATION started{};
    // The program's own path is given apart, so that nothing of the command line is taken for it.
    if (!CreateProcessW(wide_from_utf8(program).c_str(), line.data(), nullptr, nullptr, FALSE,
                        CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr, &startup, &started)) {
        if (start_error)
            *start_error = errno_from_win32(GetLastError());
        return ProgramWait::NotStarted;
    }
    // Only the process handle is waited on, so the thread handle is closed at once.
    CloseHandle(started.hThread);

    const auto t0 = std::chrono::steady_clock::now();
    for (;;) {
        // A zero timeout only polls: anything but WAIT_TIMEOUT, a failed wait included, counts as
        // ended.
        if (WaitForSingleObject(started.hProcess, 0) != WAIT_TIMEOUT) {
            DWORD code = 0;
            // When GetExitCodeProcess fails, *exit keeps what the caller put there.
            if (exit && GetExitCodeProcess(started.hProcess, &code))
                *exit = ProgramExit{false, static_cast<int>(code)};
            // Ended. One more pause, as the loop always makes.
            CloseHandle(started.hProcess);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return ProgramWait::Ended;
        }
        // The end test comes first, so a program that ends as the bound passes still counts as
        // ended; a zero bound gives up after one poll.
        if (std::chrono::steady_clock::now() - t0 >= bound) {
            CloseHandle(started.hProcess); // it goes on by itself
            return ProgramWait::GaveUp;
        }
        // between_steps runs on this thread between polls; an empty function is skipped.
        if (between_steps)
            between_steps();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
