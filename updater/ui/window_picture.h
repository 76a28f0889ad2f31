#pragma once

#include <ostream>
#include <string>

class TFUpdate;

// A demonstration aid: once the automatic sequence has returned, a PNG picture of the window
// (as QWidget::grab() renders it) is saved to `path`; when that fails, a line on `errors` says so.
void save_picture_when_finished(TFUpdate& window, const std::string& path, std::ostream& errors);
