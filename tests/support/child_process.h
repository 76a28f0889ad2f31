#pragma once

#include <functional>
#include <string>
#include <vector>

// A command line: the program and its arguments.
struct CommandLine {
    std::string program;
    std::vector<std::string> args;
};

// Runs program as a user who owns none of the test's files and may not write its folders: as
// nobody through setpriv when the tests run as root (whom no permission refuses), else as the
// test's own user. The test must let that user reach what it needs (allow_unprivileged_user).
CommandLine as_unprivileged_user(const std::string& program, const std::vector<std::string>& args);

// Runs f in a child process as the user as_unprivileged_user names (nobody when the tests run as
// root, else in this process as the test's own user) and returns the text it returned. For code
// without threads of its own: the child is forked from the test.
std::string text_as_unprivileged_user(const std::function<std::string()>& f);

// Lets the unprivileged user read path (and look into it, for a folder), and write it when
// writable is set, without giving it any other folder. When the tests do not run as root, that
// user is the test's own: the owner's rights are cut the same way.
void allow_unprivileged_user(const std::string& path, bool writable = false);
// Keeps the unprivileged user from reading or writing path.
void keep_from_unprivileged_user(const std::string& path);

// A device node at path for the same terminal, of the group dialout and mode 0660: a port that a
// user outside that group may not open. Needs root. Returns why it could not be made, or "".
std::string make_dialout_node(const std::string& terminal, const std::string& path);
