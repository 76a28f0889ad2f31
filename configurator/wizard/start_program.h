#pragma once

#include "process.h"

#include <chrono>
#include <string>

// How long the tool waits for the updater before it becomes responsive again.
inline constexpr std::chrono::milliseconds updater_wait_bound{150000};

// Starts NomeSW with the parameter text (split into arguments as the updater reads a command
// line, without a shell) and waits for it to end, at most `bound`. tipo starts it hidden.
// Neither the end nor a give-up is reported to the user; the result is for the caller's tests.
ProgramWait Start_Program(const std::string& NomeSW, const std::string& Parameter, bool tipo,
                          std::chrono::milliseconds bound = updater_wait_bound);
