#pragma once

#include <string>

// A pseudo-terminal for tests that need a serial device: the test plays the device on the
// master side, and the other side's path stands for a port.
class PtyPair {
public:
    PtyPair();
    ~PtyPair() { hang_up(); }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& path() const { return path_; }
    int master() const { return master_; }

    // Closes the master side, as a device that goes away.
    void hang_up();
    // Writes bytes as the device; raises std::runtime_error when they do not all go.
    void send(const std::string& bytes) const;
    // What the port wrote, waiting up to a generous bound for n bytes.
    std::string receive(std::size_t n) const;

private:
    int master_ = -1;
    std::string path_;
};
