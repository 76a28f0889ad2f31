/*
 * Maps POSIX error numbers to their text and to the generic error category.
 */
#include "platform/error_text.h"

#include <cstring>

std::string error_text(int error) { return std::strerror(error); }

const std::error_category& system_errors() { return std::generic_category(); }
