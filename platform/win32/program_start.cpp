#include "platform/program_start.h"

#include "platform/win32/wide_text.h"

#include <string_view>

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
        args.push_back(std::wstring_view(wide[i]) == L"/?" ? std::string("--help") : utf8_from_wide(wide[i]));
    LocalFree(wide);
    return args;
}

void prepare_standard_streams()
{
    // The console shows the UTF-8 the programs write; output to a file or a pipe is UTF-8 as
    // it stands.
    SetConsoleOutputCP(CP_UTF8);
}

void ignore_file_size_signal() {} // Windows has no file-size limit of its own
