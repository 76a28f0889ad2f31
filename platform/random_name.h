#pragma once

#include <string>

// count letters and digits chosen at random: the unguessable part of a new file's or folder's
// name, where the system has no call that makes one.
std::string random_letters(int count);
