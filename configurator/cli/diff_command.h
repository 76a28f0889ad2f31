#pragma once

#include <iosfwd>
#include <string>

// brevolt-image diff: prints what differs between A and B, each a project folder or an image
// file, one difference a line ("ID Device: 32 -> 12") or one JSON object a line. Returns the
// exit status: 0 they agree, 1 they differ, 2 an input that cannot be used (said on err).
int diff_configurations(const std::string& a, const std::string& b, bool json, std::ostream& out, std::ostream& err);
