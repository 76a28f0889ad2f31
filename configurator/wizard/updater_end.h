#pragma once

#include "configurator/wizard/updater_command.h"
#include "platform/process.h"

#include <optional>
#include <string>

// What the tool says of an updater that ended without a result. The updater ends with 0 after
// every outcome it reaches, its window and status lines showing which; another exit code or a
// signal (killed, crashed) means it stopped part-way, its window gone with it, while the
// device may hold what it was writing. The message names how it ended and what the device may
// hold, by what was ticked; nothing for an updater that ended with 0.
std::optional<std::string> unfinished_update_message(const ProgramExit& exit, const UpdateChoices& choices);
