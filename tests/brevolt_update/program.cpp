#include "tests/brevolt_update/program.h"

#include "tests/support/temp_dir.h"

#include <cerrno>
#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

Program::Program(const std::vector<std::string>& args, bool unprivileged)
{
    const CommandLine command
        = unprivileged ? as_unprivileged_user(BREVOLT_UPDATE_PROGRAM, args) : CommandLine{BREVOLT_UPDATE_PROGRAM, args};
    child_ = spawn_child(command.program, command.args, io_ / "err");
}

Program::~Program()
{
    if (child_.pid > 0) {
        kill(child_.pid, SIGKILL);
        waitpid(child_.pid, nullptr, 0);
    }
    if (child_.stdout_fd >= 0)
        close(child_.stdout_fd);
}

bool Program::wait_for(const std::string& text)
{
    while (out_.find(text) == std::string::npos)
        if (!read_some())
            return false;
    return true;
}

void Program::signal(int number) { kill(child_.pid, number); }

Finished Program::finish()
{
    while (read_some()) {
    }
    Finished f;
    int status = 0;
    waitpid(child_.pid, &status, 0);
    child_.pid = -1;
    f.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    f.out = out_;
    f.err = read_file(io_ / "err");
    return f;
}

bool Program::read_some()
{
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(child_.stdout_fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        out_.append(buffer, static_cast<std::size_t>(got));
        return true;
    }
}
