#pragma once

#include "platform/process.h"

#include <chrono>
#include <functional>
#include <string>

// How long the tool waits for the updater before it becomes responsive again.
inline constexpr std::chrono::milliseconds updater_wait_bound{150000};

// Starts NomeSW with the parameter text (split into arguments as the updater reads a command
// line, without a shell) and waits for it to end, at most `bound`, calling `between_steps`
// between its 10 ms looks. tipo starts it hidden. The caller reports the result; a start that
// failed leaves its errno value in `start_error` when given, a program that ended its exit in
// `exit`.
ProgramWait Start_Program(const std::string& NomeSW, const std::string& Parameter, bool tipo,
                          std::chrono::milliseconds bound = updater_wait_bound,
                          const std::function<void()>& between_steps = {}, int* start_error = nullptr,
                          ProgramExit* exit = nullptr);
