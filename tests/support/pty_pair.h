#pragma once

#include <string>

// A pseudo-terminal for tests that need a serial device: the test keeps the master side, and
// the slave's path stands for a port.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& slave_path() const { return slave_; }
    int master_fd() const { return master_; }

private:
    int master_ = -1;
    std::string slave_;
};
