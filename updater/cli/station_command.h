#pragma once

#include "updater/cli/command.h"

// brevolt-update station: a production station's shift. Each port, on its own, waits for a
// converter in boot mode, flashes and verifies it, adds its record to the shift log, waits
// until the converter is taken away, and begins again, until the station is stopped.
Command station_command();
