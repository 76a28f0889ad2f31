#pragma once

#include "platform/output_file.h"
#include "updater/cli/command.h"
#include "updater/link/link_trace.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// --trace FILE of the commands that talk to devices: every frame and answer of every port of
// the run in one plain text file (LinkTrace's lines), for a support case. The file is taken as
// the report's is, before any device is touched, and put in place when every port has ended.
class RunTrace {
public:
    // The option's lines in a command's block of the options help.
    static const char* const option_help;
    // Registers --trace FILE on the command's parser.
    static void add_option(std::string& file, OptionSink& sink);
    // The option's own check: a file is named when it is given.
    static std::optional<std::string> check(const std::string& file, const OptionGiven& given);

    // No trace when file is empty. Raises OutputFile::Refused (why the file cannot be written
    // there); inputs: the files the run reads, which the trace never replaces.
    RunTrace(const std::string& file, bool replace, const std::vector<OutputFile::Input>& inputs);
    RunTrace(const RunTrace&) = delete;
    RunTrace& operator=(const RunTrace&) = delete;

    // What the ports record into; nothing without a trace.
    LinkTrace* link() { return link_ ? &*link_ : nullptr; }
    // Puts the trace in place, once no port records any more, and gives back the run's status;
    // a trace that could not be written is said on err ("the trace FILE could not be written:
    // why"), and the status is then 1 (a device's record is missing, as with the report).
    int finish(int status, std::ostream& err);

private:
    std::string path_;
    std::optional<OutputFile> file_;
    std::optional<LinkTrace> link_;
};

// Opens the trace the options name into trace: the refusal in words ("the trace FILE exists
// already (--force replaces it)") when it cannot be, nothing when it is open or none was asked.
// force_hint: the command takes --force.
std::optional<std::string> open_trace(std::optional<RunTrace>& trace, const std::string& file, bool replace,
                                      bool force_hint, const std::vector<OutputFile::Input>& inputs = {});
