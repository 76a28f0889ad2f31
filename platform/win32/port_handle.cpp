#include "platform/win32/port_handle.h"

#include "platform/port_info.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_error.h"

#include <cerrno>
#include <string_view>

#include <windows.h>

namespace {

constexpr std::string_view device_prefix = "\\\\.\\";

// The claim on a device's name, the same whatever case or form the name is given in. Returns
// nullptr with error set when another opener has it, or when it cannot be made.
HANDLE claim_name(const std::string& name, int& error)
{
    // Global: a port is one for every session of the machine.
    const std::wstring claim = L"Global\\brevolt-serial-port-" + wide_from_utf8(port_key(name));
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, claim.c_str());
    const DWORD err = GetLastError();
    if (mutex != nullptr && err != ERROR_ALREADY_EXISTS)
        return mutex;
    if (mutex != nullptr)
        CloseHandle(mutex);
    // One that exists but that this user may not open is another session's claim.
    error = mutex != nullptr || err == ERROR_ACCESS_DENIED ? EBUSY : errno_from_win32(err);
    return nullptr;
}

} // namespace

bool is_device_name(const std::string& name)
{
    const std::string_view rest
        = name.starts_with(device_prefix) ? std::string_view(name).substr(device_prefix.size()) : name;
    return !rest.empty() && rest.find_first_of("\\/:") == std::string_view::npos;
}

std::string port_key(const std::string& name)
{
    if (!is_device_name(name))
        return name;
    std::string device = name.starts_with(device_prefix) ? name.substr(device_prefix.size()) : name;
    for (char& c : device) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return device;
}

std::string device_namespace_name(const std::string& name)
{
    if (is_device_name(name) && !name.starts_with(device_prefix))
        return std::string(device_prefix) + name;
    return name;
}

std::wstring port_open_name(const std::string& name) { return wide_from_utf8(device_namespace_name(name)); }

OpenPort open_port(const std::string& name, int& error)
{
    error = 0;
    OpenPort port;
    if (name.empty()) {
        error = ENOENT;
        return port;
    }
    const bool device = is_device_name(name);
    // Claimed before it is opened, so that a port in use is not touched at all.
    if (device) {
        port.claim = claim_name(name, error);
        if (port.claim == nullptr)
            return port;
    }
    const HANDLE handle = CreateFileW(port_open_name(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        // A COM port that another program has open refuses every other opener access.
        error = err == ERROR_ACCESS_DENIED && device ? EBUSY : errno_from_win32(err);
        close_port(port);
        return port;
    }
    port.handle = handle;
    // What has no line settings is no serial port (NUL, a file, a printer).
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(handle, &dcb)) {
        error = ENOTTY;
        close_port(port);
    }
    return port;
}

void close_port(OpenPort& port)
{
    if (port.handle != nullptr)
        CloseHandle(static_cast<HANDLE>(port.handle));
    if (port.claim != nullptr)
        CloseHandle(static_cast<HANDLE>(port.claim));
    port = {};
}
