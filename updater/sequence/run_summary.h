#pragma once

#include "updater/sequence/auto_update.h"
#include "updater/sequence/device_session.h"

#include <string>
#include <vector>

// What a finished run tells the technician beside the stage texts: whether it succeeded, why
// not, what differs by name, and what to do with the device now.
struct RunSummary {
    bool ok = false;
    // The cause's sentence (port, file, address and the system's reason); empty when ok.
    std::string cause;
    // When a configuration read back differs from the project's image: each differing field and
    // row, "ID Device: 32 -> 33" (the project's value, then the device's), as brevolt-update
    // verify names them.
    std::vector<std::string> differences;
    // What to do next: after success, how to leave boot mode; after a failure, what the device
    // now holds and how to go on.
    std::string next_step;
};

// The summary of a run that has returned. After a configuration read-back that differed, the
// device's image is read out of the read-back (and the rest of it through the run's worker, with
// these pauses) and compared with the project's image file; nothing is written.
RunSummary summarise_run(const AutoUpdate& sequence, const UpdateOptions& options, const DeviceSession::Pause& pause);

// The summary as the window shows it below the stages: "Update complete." or "Update failed: "
// and the cause, what differs (at most `listed` of them, then how many more), and the next step.
std::string summary_note(const RunSummary& summary, std::size_t listed);

// What to do with the device now that the run has returned, and what it holds: how to leave boot
// mode after success; after a failure or a stop, what was written (up to which address, when a
// write ended short) and how to go on.
std::string next_step(const AutoUpdate& sequence);

// Whether a stage that was asked for never ran (its label still says it is waiting).
bool stage_not_done(StageCode code);
