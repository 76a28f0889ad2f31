/*
 * Implements --trace: registering and checking the option, RunTrace, and open_trace, which puts a
 * refusal into words. The constructor takes the output file before the run and wires LinkTrace so
 * that each piece it hands over is written to that file. finish flushes the link and commits the
 * file only if nothing failed.
 */
#include "updater/cli/run_trace.h"

#include "platform/message_text.h"
#include "updater/cli/brevolt_update.h"

#include <ostream>
#include <system_error>

namespace {

// The file's room, taken before the run: the first piece the trace hands over.
constexpr std::size_t trace_room = 64 * 1024;

} // namespace

const char* const RunTrace::option_help
    = "  --trace FILE             record every frame sent and every answer received, with\n"
      "                           the port and the time in ms, one line each, in a new\n"
      "                           file (for a support case)\n";

void RunTrace::add_option(std::string& file, OptionSink& sink) { sink.value("--trace", file); }

std::optional<std::string> RunTrace::check(const std::string& file, const OptionGiven& given)
{
    if (given("--trace") && file.empty())
        return "--trace needs a file";
    return std::nullopt;
}

// With an empty name, neither file_ nor link_ is set, so link() returns null and finish returns
// the status unchanged.
RunTrace::RunTrace(const std::string& file, bool replace, const std::vector<OutputFile::Input>& inputs) : path_(file)
{
    if (file.empty())
        return;
    // file_ is emplaced before link_, so the lambda always finds it set.
    file_.emplace(file, replace, inputs, trace_room);
    link_.emplace([this](std::string_view piece) { file_->write(piece); });
}

int RunTrace::finish(int status, std::ostream& err)
{
    if (!file_)
        return status;
    // The link is flushed before its failure is checked, so that the last pieces count.
    link_->flush();
    std::optional<std::string> why = link_->failure();
    if (!why) {
        try {
            file_->commit({});
        } catch (const std::system_error& e) {
            why = e.what();
        }
    }
    file_.reset();
    if (!why)
        return status;
    err << "brevolt-update: the trace " << printable_text(path_) << " could not be written: " << printable_text(*why)
        << std::endl;
    // A trace that could not be written turns any status, even success, into Exit_Device_Failed.
    return Exit_Device_Failed;
}

std::optional<std::string> open_trace(std::optional<RunTrace>& trace, const std::string& file, bool replace,
                                      bool force_hint, const std::vector<OutputFile::Input>& inputs)
{
    try {
        trace.emplace(file, replace, inputs);
    } catch (const OutputFile::Refused& e) {
        return "the trace " + file + " " + e.what() + (e.taken() && force_hint ? " (--force replaces it)" : "");
    }
    return std::nullopt;
}
