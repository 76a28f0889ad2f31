/*
 * Gives errno values Windows's own message when one stands behind them, while they still compare
 * like standard errno conditions.
 */
#include "platform/error_text.h"

#include "platform/win32/win32_error.h"

#include <cstring>

namespace {

// errno values, told in Windows's words; compared as the generic category's values are.
class WindowsErrors : public std::error_category {
public:
    const char* name() const noexcept override { return "windows"; }
    std::string message(int error) const override { return error_text(error); }
    std::error_condition default_error_condition(int error) const noexcept override
    {
        // Mapping to the generic category lets these codes equal std::errc values.
        return {error, std::generic_category()};
    }
};

} // namespace

std::string error_text(int error)
{
    // A zero Windows code or an empty Windows message falls back to strerror.
    if (const unsigned long windows_error = win32_error_behind(error))
        if (std::string text = win32_text(windows_error); !text.empty())
            return text;
    return std::strerror(error);
}

const std::error_category& system_errors()
{
    // Built once, on first call, and shared by every caller.
    static const WindowsErrors category;
    return category;
}
