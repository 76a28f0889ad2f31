#pragma once

#include <iosfwd>
#include <span>
#include <string>

// brevolt-image check --network: prints what would collide when the converters configured by
// inputs (project folders or image files) share one bus, one finding a line, or one JSON
// object a line. Returns the exit status: 0 nothing collides, 1 findings, 2 fewer than two
// inputs or an input that cannot be used (said on err; nothing is checked then).
int check_network(std::span<const std::string> inputs, bool json, std::ostream& out, std::ostream& err);
