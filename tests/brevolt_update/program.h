#pragma once

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

#include <string>
#include <vector>

// How the real program ended.
struct Finished {
    int status = -1;
    std::string out;
    std::string err;
};

// The real brevolt-update, started without a shell; signals may be sent while it runs.
class Program {
public:
    // unprivileged: as a user who may not write the test's folders (as_unprivileged_user).
    explicit Program(const std::vector<std::string>& args, bool unprivileged = false);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Reads output until it holds text (or the program ends); true when it appeared.
    bool wait_for(const std::string& text);
    void signal(int number);
    // Reads the rest of the output and waits for the end.
    Finished finish();

private:
    bool read_some();

    TempDir io_;
    SpawnedChild child_;
    std::string out_;
};
