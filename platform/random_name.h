#pragma once

#include <string>

// count letters and digits chosen at random: the unguessable part of a new file's or folder's
// name, where the system has no call that makes one. Safe from any thread at once: every call
// draws from the system's own source, and no generator is shared between threads.
std::string random_letters(int count);
