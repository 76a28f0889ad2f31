/*
 * Records every message in order and answers each confirmation from a queue the test fills, oldest
 * answer first.
 */
#include "tests/support/recording_messages.h"

void RecordingMessages::error(const std::string& text) { shown_.push_back({Kind::Error, text}); }

bool RecordingMessages::confirm(const std::string& text)
{
    shown_.push_back({Kind::Confirm, text});
    // An empty queue answers No, but the question is still recorded.
    if (answers_.empty())
        return false;
    const bool yes = answers_.front();
    answers_.pop_front();
    return yes;
}

void RecordingMessages::plain(const std::string& text) { shown_.push_back({Kind::Plain, text}); }

std::vector<std::string> RecordingMessages::texts() const
{
    std::vector<std::string> result;
    for (const auto& s : shown_)
        result.push_back(s.text);
    return result;
}
