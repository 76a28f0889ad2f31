#pragma once

#include <functional>

class Messages;
class QUrl;

// Opens the maker's web page through the desktop. When the desktop has no browser to ask,
// a message gives the address instead, so the click is never lost without a word.
void open_maker_page(Messages& messages);

// Tests replace the desktop's opener to see which address would be opened; it answers
// whether a browser took the address.
void set_url_opener_for_tests(std::function<bool(const QUrl&)> opener);
