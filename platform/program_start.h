#pragma once

// What a program sets up before anything else, the same on every system.

#include <string>
#include <vector>

// The program's arguments (without its own name) as UTF-8, whatever the system hands over: on
// Windows they are read as the wide command line, so names in any script come through whole.
std::vector<std::string> program_arguments(int argc, char** argv);

// The arguments of a command-line program (brevolt-update, brevolt-image): program_arguments,
// where on Windows "/?", the way Windows users ask a command-line program for its help, comes as
// --help (no file, port or project name on Windows can be "/?"). The windowed programs take
// their arguments as they are.
std::vector<std::string> command_line_arguments(int argc, char** argv);

// Standard output and error as the program writes them: UTF-8 text that reads right in a
// Windows console; on Linux a reader that goes away (a closed pipe) is an error to report, not
// a signal that ends the program half-way.
void prepare_standard_streams();

// Standard output passes the bytes written to it unchanged from here on, for a file written there
// whose line ends are its own (a CSV's CRLF): Windows would otherwise write each LF as CRLF,
// making CRLF CR CR LF. Nothing to do on Linux.
void binary_standard_output();

// A write that a file-size limit (ulimit -f) refuses fails with EFBIG, reported where the write
// is, rather than ending the program (SIGXFSZ), which would lose what it was saving. First thing
// in main, in every program; programs it starts inherit it. Nothing to do on Windows.
void ignore_file_size_signal();
