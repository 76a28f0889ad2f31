#include "updater/sequence/status_lines.h"

#include "platform/message_text.h"

void StatusLines::line(const char* caption, const std::string& text, std::string& last)
{
    if (started_ && text == last)
        return;
    last = text;
    // Flushed at once: a reader follows live. A reader that went away fails the write, which
    // sets the stream's bad bit, so no later line is tried (and SIGPIPE is ignored).
    out_ << caption << " : " << text << std::endl;
}

void StatusLines::update(const std::string& init, const std::string& firmware, const std::string& project)
{
    line("INIT", init, init_);
    line("FIRMWARE", firmware, firmware_);
    line("PROJECT", project, project_);
    started_ = true;
}

void StatusLines::difference(const std::string& text) { out_ << "DIFFERS : " << printable_text(text) << std::endl; }

void StatusLines::result(bool ok) { out_ << "RESULT : " << (ok ? "OK" : "FAILED") << std::endl; }
