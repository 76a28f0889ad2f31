#pragma once

#include <utility>

// An open file descriptor, closed when this goes (or is given another): what every class that
// holds a file, a port, a lock or a signal descriptor keeps it in.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.fd_, -1));
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes the one held (its error is not asked for) and holds fd.
    void reset(int fd = -1);
    // Closes it now and says whether the close succeeded (errno says why not): for a file
    // written to, whose last error a close may report.
    bool close();

private:
    int fd_ = -1;
};
