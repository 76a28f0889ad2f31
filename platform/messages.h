#pragma once

#include <string>

// The three kinds of modal message the programs show. Windows reach them through this
// interface so that tests can answer and record them.
class Messages {
public:
    virtual ~Messages() = default;
    // An error box with an OK button.
    virtual void error(const std::string& text) = 0;
    // A confirmation with Yes and No; true when the user answers Yes.
    virtual bool confirm(const std::string& text) = 0;
    // A plain message without an icon, with an OK button.
    virtual void plain(const std::string& text) = 0;
};
