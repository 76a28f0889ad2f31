#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

// A program a test started: its pid and the reading end of its standard output.
struct SpawnedChild {
    pid_t pid = -1;
    int stdout_fd = -1;
};

// Starts program with args as a shell would (nothing blocked, SIGTERM, SIGINT and SIGHUP at
// their default action), standard input from /dev/null, standard output into a pipe and
// standard error into stderr_path. environment: the full environment ("NAME=value"), or this
// process's own when null. Raises std::runtime_error when it cannot start.
SpawnedChild spawn_child(const std::string& program, const std::vector<std::string>& args,
                         const std::string& stderr_path, const std::vector<std::string>* environment = nullptr);
