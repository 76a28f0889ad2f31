#pragma once

#include <string>

// A file another program holds open without sharing it, for as long as this lives (Windows):
// every other open of it is refused.
class HeldFile {
public:
    // Opens path, making it when it is missing.
    explicit HeldFile(const std::string& path);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool held() const;

private:
    void* handle_;
};
