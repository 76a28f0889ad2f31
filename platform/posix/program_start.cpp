/*
 * Startup steps for POSIX: the arguments after the program name, and SIGPIPE and SIGXFSZ ignored
 * so that failing writes return errors instead of ending the process.
 */
#include "platform/program_start.h"

#include <csignal>

std::vector<std::string> program_arguments(int argc, char** argv)
{
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

std::vector<std::string> command_line_arguments(int argc, char** argv) { return program_arguments(argc, argv); }

void prepare_standard_streams() { std::signal(SIGPIPE, SIG_IGN); }

void binary_standard_output() {}

void ignore_file_size_signal() { std::signal(SIGXFSZ, SIG_IGN); }
