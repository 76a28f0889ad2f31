#pragma once

#include "platform/messages.h"

#include <deque>
#include <string>
#include <vector>

// Answers message boxes for tests and keeps what was shown, in order.
class RecordingMessages : public Messages {
public:
    enum class Kind { Error, Confirm, Plain };
    struct Shown {
        Kind kind;
        std::string text;
        bool operator==(const Shown&) const = default;
    };

    void error(const std::string& text) override;
    bool confirm(const std::string& text) override;
    void plain(const std::string& text) override;

    // Answers for the next confirmations, in order; a confirmation with no answer queued
    // gets No.
    void answer_next(bool yes) { answers_.push_back(yes); }

    const std::vector<Shown>& shown() const { return shown_; }
    std::vector<std::string> texts() const;
    void clear() { shown_.clear(); }

private:
    std::vector<Shown> shown_;
    std::deque<bool> answers_;
};
