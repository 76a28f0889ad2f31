#pragma once

#include <ostream>
#include <string>

// One line on standard output each time a status label's text changes, for scripts and
// tests that run the updater: "INIT : OK", "FIRMWARE : Write in Progress...", ...; after a
// configuration read-back that differed, a line for each difference, "DIFFERS : ID Device:
// 32 -> 33"; and a last line "RESULT : OK" or "RESULT : FAILED".
class StatusLines {
public:
    explicit StatusLines(std::ostream& out) : out_(out) {}

    // Reports every label whose text differs from the last one reported (all three the
    // first time).
    void update(const std::string& init, const std::string& firmware, const std::string& project);
    void difference(const std::string& text);
    void result(bool ok);

private:
    void line(const char* caption, const std::string& text, std::string& last);

    std::ostream& out_;
    bool started_ = false;
    std::string init_, firmware_, project_;
};
