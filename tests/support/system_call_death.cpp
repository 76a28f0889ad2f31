/*
 * Runs a program under a seccomp filter so that it dies with SIGSYS at its first call of any
 * chosen system call. The child installs the filter between fork and exec, and the parent reports
 * whether the child died that way or exited.
 */
#include "tests/support/system_call_death.h"

#include <csignal>
#include <cstddef>
#include <vector>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

bool die_at_system_call(const std::vector<long>& calls)
{
    // A death by the filter is a SIGSYS, which would leave a core file.
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    // The filter loads the call number, then tests each call in turn: for calls {A, B} it is load,
    // test A, kill, test B, kill, allow, which is six instructions.
    std::vector<sock_filter> filter{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    for (const long call : calls) {
        // Equal: on to the next instruction, which kills; else skip it.
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    // Without no-new-privileges, an unprivileged process may not install a filter.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

KilledRun run_until_system_call(const std::string& program, const std::vector<std::string>& args,
                                const std::vector<long>& calls)
{
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        // 126 marks a refused filter and 127 a failed exec; both are ordinary exits, so killed
        // stays false.
        if (!die_at_system_call(calls))
            ::_exit(126);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    KilledRun run;
    int status = 0;
    // When fork or the wait fails, the run reports neither a death nor an exit.
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return run;
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS;
    if (WIFEXITED(status))
        run.exit_status = WEXITSTATUS(status);
    return run;
}
