#include "platform/program_start.h"

#include "platform/win32/wide_text.h"

#include <cstdio>

#include <fcntl.h>
#include <io.h>

#include <windows.h>

#include <shellapi.h>

std::vector<std::string> program_arguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) // not expected; the C runtime's reading in the system's code page then
        return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i)
        args.push_back(utf8_from_wide(wide[i]));
    LocalFree(wide);
    return args;
}

std::vector<std::string> command_line_arguments(int argc, char** argv)
{
    std::vector<std::string> args = program_arguments(argc, argv);
    for (std::string& arg : args)
        if (arg == "/?")
            arg = "--help";
    return args;
}

namespace {

bool has_stream(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

} // namespace

void prepare_standard_streams()
{
    // A program with windows has no console of its own. What it writes reaches a caller that
    // gave it somewhere to write (a file, a pipe); started from a console without that, it
    // writes to the console it was started from (its help, its status lines), and otherwise
    // nowhere.
    if (!has_stream(STD_OUTPUT_HANDLE) && !has_stream(STD_ERROR_HANDLE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
    // The console shows the UTF-8 the programs write; output to a file or a pipe is UTF-8 as
    // it stands.
    SetConsoleOutputCP(CP_UTF8);
}

void binary_standard_output()
{
    // What the stream holds still goes out in the mode it was written in.
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
}

void ignore_file_size_signal() {} // Windows has no file-size limit of its own
