#pragma once

#include "updater/link/link_port.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// A line whose answers arrive on a script of pauses instead of the clock: bytes scheduled
// "after k pauses" are waiting once the link has paused k times. The link's pauses cost no
// time, so limits of thousands of looks are tested at once.
class ScriptedLine : public LinkPort {
public:
    // Bytes that arrive once the link has paused `pauses` times (0: waiting from the start).
    void arrive_after(int pauses, const std::string& bytes)
    {
        if (pauses == 0)
            input += bytes;
        else
            script_[pauses] += bytes;
    }

    // The link's pause.
    void pause(std::chrono::milliseconds ms)
    {
        ++pauses;
        paused += ms;
        const auto due = script_.find(pauses);
        if (due != script_.end()) {
            input += due->second;
            script_.erase(due);
        }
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
        return n;
    }

    std::string input; // waiting to be read
    std::string written; // everything the link wrote
    std::vector<std::string> events;
    int pauses = 0;
    std::chrono::milliseconds paused{0};
    int largest_read = 0;
    bool closed = false;
    bool fail_counts = false;
    bool fail_writes = false;

private:
    std::map<int, std::string> script_;
};
