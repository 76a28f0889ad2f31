#include "platform/win32/port_devices.h"

#include "platform/port_list.h"
#include "platform/win32/wide_text.h"

#include <algorithm>
#include <cwctype>
#include <string_view>

#include <windows.h>

namespace {

// COM followed by digits only, in any case: the names the DOS device list gives ports.
bool com_name(std::wstring_view name)
{
    if (name.size() < 4 || std::towupper(name[0]) != L'C' || std::towupper(name[1]) != L'O'
        || std::towupper(name[2]) != L'M')
        return false;
    return std::all_of(name.begin() + 3, name.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

std::vector<ComPort> registered_ports()
{
    std::vector<ComPort> ports;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE, &key)
        != ERROR_SUCCESS)
        return ports;
    for (DWORD index = 0;; ++index) {
        wchar_t device[256];
        DWORD device_size = sizeof device / sizeof device[0];
        wchar_t name[64];
        DWORD name_bytes = sizeof name;
        DWORD type = 0;
        const LSTATUS status = RegEnumValueW(key, index, device, &device_size, nullptr, &type,
                                             reinterpret_cast<BYTE*>(name), &name_bytes);
        if (status == ERROR_MORE_DATA)
            continue; // a name longer than any port's is no port of ours
        if (status != ERROR_SUCCESS)
            break;
        if (type != REG_SZ)
            continue;
        // The value need not end with its terminating zero.
        std::wstring_view port(name, name_bytes / sizeof(wchar_t));
        while (!port.empty() && port.back() == L'\0')
            port.remove_suffix(1);
        if (!port.empty())
            ports.push_back({utf8_from_wide(port), utf8_from_wide(std::wstring_view(device, device_size))});
    }
    RegCloseKey(key);
    return ports;
}

// The device a DOS device name leads to (the first of its targets); empty when it has none.
std::string dos_device_target(const std::wstring& name)
{
    wchar_t target[512];
    if (QueryDosDeviceW(name.c_str(), target, sizeof target / sizeof target[0]) == 0)
        return {};
    return utf8_from_wide(target);
}

std::vector<ComPort> dos_device_ports()
{
    // Every DOS device name, each ending with a zero, the list with a second one; a list that
    // does not fit is asked for again with room for twice as much.
    std::vector<wchar_t> names(16384);
    DWORD length = 0;
    for (;;) {
        length = QueryDosDeviceW(nullptr, names.data(), static_cast<DWORD>(names.size()));
        if (length != 0 || GetLastError() != ERROR_INSUFFICIENT_BUFFER || names.size() >= (1u << 22))
            break;
        names.resize(names.size() * 2);
    }
    std::vector<ComPort> ports;
    for (std::size_t at = 0; at < length && names[at] != L'\0';) {
        const std::wstring name(names.data() + at);
        at += name.size() + 1;
        if (com_name(name))
            ports.push_back({"COM" + utf8_from_wide(std::wstring_view(name).substr(3)), dos_device_target(name)});
    }
    return ports;
}

} // namespace

std::vector<ComPort> present_com_ports()
{
    std::vector<ComPort> ports = registered_ports();
    if (ports.empty())
        ports = dos_device_ports();
    std::sort(ports.begin(), ports.end(),
              [](const ComPort& a, const ComPort& b) { return port_name_less(a.name, b.name); });
    ports.erase(
        std::unique(ports.begin(), ports.end(), [](const ComPort& a, const ComPort& b) { return a.name == b.name; }),
        ports.end());
    return ports;
}
