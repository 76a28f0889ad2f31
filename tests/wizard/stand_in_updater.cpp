// A stand-in for Ser_73914_Update.exe in the Windows tests of the wizard's start: writes each
// argument it got (read as the updater reads them, from the wide command line) on a line of its
// own into the file BREVOLT_STAND_IN_RECORD names, then ends as BREVOLT_STAND_IN_END says: an
// exit code, or "crash" for an access violation's.
#include "platform/program_start.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <windows.h>

int main(int argc, char** argv)
{
    if (const char* record = std::getenv("BREVOLT_STAND_IN_RECORD")) {
        if (std::FILE* out = std::fopen(record, "wb")) {
            for (const std::string& a : program_arguments(argc, argv))
                std::fprintf(out, "%s\n", a.c_str());
            std::fclose(out);
        }
    }
    const char* end = std::getenv("BREVOLT_STAND_IN_END");
    const std::string how = end ? end : "0";
    // The code an access violation ends a process with, without a crash dialog or a debugger
    // started for it.
    if (how == "crash")
        TerminateProcess(GetCurrentProcess(), EXCEPTION_ACCESS_VIOLATION);
    return std::atoi(how.c_str());
}
