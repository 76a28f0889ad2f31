/*
 * Helpers that let a test run a program or a function as an unprivileged user, and set file modes
 * and device nodes for that user. When the effective user is root, a program is wrapped in setpriv
 * as nobody, and a function runs in a forked child that drops its groups, group and user first.
 * Otherwise everything runs as the test's own user. The permission helpers pick modes to suit
 * whichever of these users will act, and make_dialout_node copies a terminal's device number into
 * a new node of group dialout.
 */
#include "tests/support/child_process.h"

#include <cerrno>
#include <cstring>

#include <filesystem>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

CommandLine as_unprivileged_user(const std::string& program, const std::vector<std::string>& args)
{
    if (geteuid() != 0)
        return {program, args};
    // setpriv sets the real and effective ids to nobody and nogroup and clears the supplementary
    // groups before running program, so no root rights carry over.
    std::vector<std::string> line{"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--", program};
    line.insert(line.end(), args.begin(), args.end());
    return {"/usr/bin/setpriv", line};
}

std::string text_as_unprivileged_user(const std::function<std::string()>& f)
{
    if (geteuid() != 0)
        return f();
    const passwd* nobody = getpwnam("nobody");
    if (!nobody)
        return "no user nobody";
    int out[2];
    if (pipe(out) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        std::string text = "cannot become nobody";
        // Groups go first and setgid before setuid, since once the user is nobody the process may
        // no longer change them. If any step fails, the child sends the fixed text instead of
        // running f.
        if (setgroups(0, nullptr) == 0 && setgid(nobody->pw_gid) == 0 && setuid(nobody->pw_uid) == 0)
            text = f();
        const ssize_t written = write(out[1], text.data(), text.size());
        // The exit code records only whether all the text was written; the parent ignores it and
        // returns whatever reached the pipe.
        _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    // Closing the parent's writing end lets read see the end of the file once the child has
    // exited.
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    close(out[0]);
    waitpid(child, nullptr, 0);
    return text;
}

void allow_unprivileged_user(const std::string& path, bool writable)
{
    namespace fs = std::filesystem;
    const bool folder = fs::is_directory(path);
    auto perms = fs::perms::group_read | fs::perms::others_read;
    if (folder)
        perms |= fs::perms::group_exec | fs::perms::others_exec;
    if (writable)
        perms |= fs::perms::group_write | fs::perms::others_write;
    // Root, who owns the files, keeps them; a test's own user is the unprivileged one, and its
    // owner's rights are then the ones that count.
    if (geteuid() == 0)
        perms |= fs::perms::owner_all;
    else
        perms |= fs::perms::owner_read | (folder ? fs::perms::owner_exec : fs::perms::none)
            | (writable ? fs::perms::owner_write : fs::perms::none);
    fs::permissions(path, perms);
}

void keep_from_unprivileged_user(const std::string& path)
{
    namespace fs = std::filesystem;
    // As root, only the owner, root, keeps read and write. Otherwise every right goes, the owner's
    // too, because the owner is then the unprivileged user.
    fs::permissions(path, geteuid() == 0 ? fs::perms::owner_read | fs::perms::owner_write : fs::perms::none);
}

std::string make_dialout_node(const std::string& terminal, const std::string& path)
{
    struct stat st {};
    if (stat(terminal.c_str(), &st) != 0)
        return terminal + ": " + std::strerror(errno);
    // The node takes the terminal's device number, so opening it reaches the same terminal; only
    // its owner, group and mode differ.
    if (mknod(path.c_str(), S_IFCHR | 0660, st.st_rdev) != 0)
        return "mknod " + path + ": " + std::strerror(errno);
    const group* dialout = getgrnam("dialout");
    if (!dialout)
        return "no group dialout";
    if (chown(path.c_str(), 0, dialout->gr_gid) != 0)
        return "chown " + path + ": " + std::strerror(errno);
    if (chmod(path.c_str(), 0660) != 0) // whatever the umask took away
        return "chmod " + path + ": " + std::strerror(errno);
    return "";
}
