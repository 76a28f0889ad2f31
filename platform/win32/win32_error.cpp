#include "platform/win32/win32_error.h"

#include "platform/error_text.h"
#include "platform/win32/wide_text.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <system_error>
#include <utility>

#include <windows.h>

namespace {

// Each Win32 error that has an errno value of its own; the first of a value is its usual one.
constexpr std::pair<DWORD, int> errno_values[] = {
    {ERROR_SUCCESS, 0},
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_DRIVE, ENOENT},
    {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_BAD_NET_NAME, ENOENT},
    {ERROR_DEV_NOT_EXIST, ENOENT},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_WRITE_PROTECT, EACCES},
    {ERROR_PRIVILEGE_NOT_HELD, EACCES},
    {ERROR_BUSY, EBUSY},
    {ERROR_SHARING_VIOLATION, EBUSY},
    {ERROR_LOCK_VIOLATION, EBUSY},
    {ERROR_PIPE_BUSY, EBUSY},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_DIR_NOT_EMPTY, ENOTEMPTY},
    {ERROR_DIRECTORY, ENOTDIR},
    {ERROR_INVALID_PARAMETER, EINVAL},
    {ERROR_INVALID_NAME, EINVAL},
    {ERROR_BAD_PATHNAME, EINVAL},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_INVALID_HANDLE, EBADF},
    {ERROR_INVALID_FUNCTION, ENOTTY},
    {ERROR_NOT_SUPPORTED, ENOTTY},
    {ERROR_NOT_SAME_DEVICE, EXDEV},
    {ERROR_GEN_FAILURE, EIO},
    {ERROR_OPERATION_ABORTED, EIO},
    {ERROR_DEVICE_REMOVED, EIO},
    {ERROR_BAD_COMMAND, EIO},
    {ERROR_NOT_READY, EIO},
    {ERROR_SEM_TIMEOUT, EIO}, // (ETIMEDOUT has no text in the Windows C runtime: "Unknown error")
    {WAIT_TIMEOUT, EIO},
};

// The Windows error last turned into each errno value; 0 for none yet. Any thread's failure may
// be told on another (a port lost on a device's thread, told by the run).
constexpr int errno_limit = 256;
std::array<std::atomic<DWORD>, errno_limit> last_behind{};

} // namespace

int errno_from_win32(unsigned long win32_error)
{
    int error = EIO;
    for (const auto& [code, value] : errno_values)
        if (code == win32_error) {
            error = value;
            break;
        }
    if (error > 0 && error < errno_limit)
        last_behind[static_cast<std::size_t>(error)].store(win32_error, std::memory_order_relaxed);
    return error;
}

unsigned long win32_error_behind(int error)
{
    if (error <= 0 || error >= errno_limit)
        return 0;
    if (const DWORD last = last_behind[static_cast<std::size_t>(error)].load(std::memory_order_relaxed))
        return last;
    for (const auto& [code, value] : errno_values)
        if (value == error)
            return code;
    return 0;
}

std::string win32_text(unsigned long win32_error)
{
    wchar_t* text = nullptr;
    const DWORD length
        = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, win32_error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || text == nullptr)
        return {};
    std::wstring words(text, length);
    LocalFree(text);
    // "The system cannot find the file specified.\r\n": one sentence's words, as strerror's are.
    while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n' || words.back() == L' '))
        words.pop_back();
    if (!words.empty() && words.back() == L'.')
        words.pop_back();
    return utf8_from_wide(words);
}

void fail_win32(unsigned long win32_error, const std::string& what)
{
    throw std::system_error(errno_from_win32(win32_error), system_errors(), what);
}

std::string win32_reason(unsigned long win32_error)
{
    if (win32_error == ERROR_SHARING_VIOLATION || win32_error == ERROR_LOCK_VIOLATION)
        return "another program holds it open";
    if (std::string text = win32_text(win32_error); !text.empty())
        return text;
    return error_text(errno_from_win32(win32_error));
}
