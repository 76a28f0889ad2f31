#pragma once

#include "updater/link/link_port.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// A line with a clock of its own: bytes are scheduled to arrive at moments of that clock, and
// the link's waits move the clock on at once, to the next arrival or to the end of the wait.
// So bounds of seconds are tested in no time, and exactly.
class ScriptedLine : public LinkPort {
public:
    using ms = std::chrono::milliseconds;

    // Bytes that arrive at this moment of the line's clock (0: waiting from the start).
    void arrive_at(ms when, const std::string& bytes)
    {
        if (when <= elapsed)
            input += bytes;
        else
            script_[when] += bytes;
    }

    void purge_input() override
    {
        events.push_back("purge input");
        input.clear();
    }
    void purge_output() override { events.push_back("purge output"); }
    int bytes_waiting() override
    {
        if (fail_counts)
            throw std::runtime_error("line failed");
        return closed ? -1 : static_cast<int>(input.size());
    }
    int read(std::uint8_t* buffer, int n) override
    {
        largest_read = std::max(largest_read, n);
        const int take = std::min(n, static_cast<int>(input.size()));
        std::copy_n(input.begin(), take, buffer);
        input.erase(0, static_cast<std::size_t>(take));
        return take;
    }
    int write(const std::uint8_t* buffer, int n) override
    {
        if (fail_writes)
            throw std::runtime_error("line failed");
        events.push_back("write");
        written.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
        write_times.push_back(elapsed);
        return n;
    }
    bool wait_for_input(std::chrono::microseconds timeout) override
    {
        ++waits;
        if (!input.empty() && !closed)
            return true;
        const ms end = elapsed + std::chrono::ceil<ms>(std::max(timeout, std::chrono::microseconds(0)));
        const auto next = script_.begin();
        if (next == script_.end() || next->first > end) {
            elapsed = end;
            return false;
        }
        elapsed = next->first;
        input += next->second;
        script_.erase(next);
        return !closed;
    }
    Clock::time_point now() override { return Clock::time_point(elapsed); }

    std::string input; // waiting to be read
    std::string written; // everything the link wrote
    std::vector<ms> write_times; // the clock at each write
    std::vector<std::string> events;
    ms elapsed{0}; // the line's clock
    int waits = 0;
    int largest_read = 0;
    bool closed = false;
    bool fail_counts = false;
    bool fail_writes = false;

private:
    std::map<ms, std::string> script_;
};
