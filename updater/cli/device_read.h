#pragma once

#include "updater/cli/console_report.h"
#include "updater/sequence/status_codes.h"

#include <functional>
#include <string>

class DeviceSession;
struct RunSettings;

// What a command that only reads a device shows on its lines: the stage texts for the marker
// check's code and the code of the stage it reads (read-config the project's, read-firmware
// the firmware's).
using ReadTexts = std::function<ConsoleReport::Texts(InitCode init, StageCode read)>;

// The start of every read of a device, as flash and verify start: the port opened and the
// device marker checked, each told to report (its device 0) as it goes. A device whose marker
// does not allow a write is not read either: its stage shows `protection`, the code of that
// stage's own PROTECTION. False when the read may not go on: the result is told then.
bool open_for_reading(DeviceSession& device, ConsoleReport& report, const ReadTexts& texts, StageCode protection,
                      const RunSettings& settings);

// The end of a read that did not come through: the stage texts, and the result with its cause
// (INTERRUPTED when the read was asked to stop; nothing was written to the device either way).
// Returns false, what the read gives back.
bool report_read_failed(const DeviceSession& device, ConsoleReport& report, const ReadTexts& texts, InitCode init,
                        StageCode read, const std::string& why);
