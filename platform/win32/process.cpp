#include "platform/process.h"

#include "platform/command_line.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_error.h"

#include <thread>

#include <windows.h>

ProgramWait start_program_and_wait(const std::string& program, const std::vector<std::string>& args, bool hidden,
                                   std::chrono::milliseconds bound, const std::function<void()>& between_steps,
                                   int* start_error)
{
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
    CloseHandle(started.hThread);

    const auto t0 = std::chrono::steady_clock::now();
    for (;;) {
        if (WaitForSingleObject(started.hProcess, 0) != WAIT_TIMEOUT) {
            // Ended: the exit code is not looked at. One more pause, as the loop always makes.
            CloseHandle(started.hProcess);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return ProgramWait::Ended;
        }
        if (std::chrono::steady_clock::now() - t0 >= bound) {
            CloseHandle(started.hProcess); // it goes on by itself
            return ProgramWait::GaveUp;
        }
        if (between_steps)
            between_steps();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
