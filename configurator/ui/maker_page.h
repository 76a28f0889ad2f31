#pragma once

#include <functional>

class QUrl;

// Opens the maker's web page through the desktop; a failure is not reported.
void open_maker_page();

// Tests replace the desktop's opener to see which address would be opened.
void set_url_opener_for_tests(std::function<void(const QUrl&)> opener);
