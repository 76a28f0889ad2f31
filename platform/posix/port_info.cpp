/*
 * Gathers what is known of each serial port. For every tty the kernel lists with a device behind
 * it, sysfs gives its driver, latency timer and any USB identity, and the by-id folder gives a
 * stable name. describe_serial_ports follows list_serial_ports, while describe_serial_port matches
 * one path to its tty entry by device and inode. Both end in probe, which tries to open the device
 * and take a shared non-blocking flock, and turns any failure into the text from
 * describe_open_failure.
 */
#include "platform/port_info.h"

#include "platform/port_list.h"
#include "platform/port_problem.h"
#include "platform/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A sysfs attribute's text without its line end; empty when it is not there or not readable.
std::string attribute(const fs::path& file)
{
    try {
        // sysfs gives every attribute the size of a page, whatever it holds.
        std::string text = read_regular_file(file.string(), 4096);
        // Strips trailing newlines, spaces and NUL bytes, so "16\n" becomes "16".
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\0'))
            text.pop_back();
        return text;
    } catch (const FileReadError&) {
        return {};
    }
}

// Parses the whole attribute as a non-negative integer. Empty text, trailing characters as in
// "16ms", or a negative value all give -1.
int latency_timer(const fs::path& file)
{
    const std::string text = attribute(file);
    int ms = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ms);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || ms < 0)
        return -1;
    return ms;
}

// Whether both paths lead to the same file. std::filesystem::equivalent refuses to compare two
// devices, which is all this is for.
bool same_file(const std::string& a, const std::string& b)
{
    struct stat sa {};
    struct stat sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}

// Whether path lies strictly below root, judged on the path text alone. root itself gives ".", and
// anything outside it begins with "..", so both are refused.
bool inside(const fs::path& path, const fs::path& root)
{
    const fs::path relative = path.lexically_relative(root);
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}

// What sysfs and the by-id folder tell of the tty NAME the kernel lists.
SerialPortInfo describe_listed(const std::string& name, const std::string& sys_class_tty, const std::string& dev_dir,
                               const std::string& by_id_dir)
{
    SerialPortInfo info;
    info.device = port_device_path(dev_dir, name);
    info.stable_name = stable_port_name(info.device, by_id_dir);

    std::error_code ec;
    // The device link is resolved to its real sysfs folder. A tty with no device folder keeps only
    // its device path and stable name.
    const fs::path device = fs::canonical(fs::path(sys_class_tty) / name / "device", ec);
    if (ec)
        return info;
    // The driver is the last part of the driver link's target. Without that link, driver is not
    // set.
    const fs::path driver = fs::read_symlink(device / "driver", ec);
    if (!ec)
        info.driver = driver.filename().string();
    info.latency_timer_ms = latency_timer(device / "latency_timer");

    // Two levels above the canonical class folder is taken as the sysfs root, so /sys/class/tty
    // gives /sys. This root bounds the upward walk.
    const fs::path sys_root = fs::canonical(sys_class_tty, ec).parent_path().parent_path();
    if (ec)
        return info;
    // Walks up from the device folder to the first ancestor that holds idVendor and reads the USB
    // identity there. If no such folder lies inside the root, usb is not set.
    for (fs::path usb = device; inside(usb, sys_root); usb = usb.parent_path()) {
        std::error_code usb_ec;
        if (!fs::exists(usb / "idVendor", usb_ec))
            continue;
        info.usb = true;
        info.vendor_id = attribute(usb / "idVendor");
        info.product_id = attribute(usb / "idProduct");
        info.manufacturer = attribute(usb / "manufacturer");
        info.product = attribute(usb / "product");
        info.serial_number = attribute(usb / "serial");
        break;
    }
    return info;
}

// Records whether the port opens. On failure, why_not holds the detail describe_open_failure gives
// for that error number.
void probe(SerialPortInfo& info)
{
    const int error = probe_serial_port(info.device);
    info.can_open = error == 0;
    if (error != 0)
        info.why_not = describe_open_failure(info.device, error).detail;
}

} // namespace

// Returns 0 for a character device that opens as a terminal and whose shared lock is free.
// Otherwise it returns an error number: stat's own, EISDIR for a folder, ENOTTY for any other
// non-device or non-terminal, the open's errno, or EBUSY when another program's exclusive lock
// blocks the shared one.
int probe_serial_port(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (!S_ISCHR(st.st_mode))
        return ENOTTY;
    // O_NONBLOCK keeps the open from waiting on the modem lines, and O_NOCTTY keeps the port from
    // becoming this process's controlling terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = 0;
    // A shared lock succeeds beside other shared holders and fails only against an exclusive
    // flock.
    if (::isatty(fd) == 0)
        error = ENOTTY;
    else if (::flock(fd, LOCK_SH | LOCK_NB) != 0)
        error = errno == EWOULDBLOCK ? EBUSY : errno;
    ::close(fd); // the lock, if it was taken, goes with the descriptor
    return error;
}

std::vector<SerialPortInfo> describe_serial_ports(const std::string& sys_class_tty, const std::string& dev_dir,
                                                  const std::string& by_id_dir)
{
    std::vector<SerialPortInfo> ports;
    // Each listed tty is described and then probed, in the order the list comes in, so the result
    // has one entry per listed name.
    for (const std::string& name : list_serial_ports(sys_class_tty, dev_dir)) {
        ports.push_back(describe_listed(name, sys_class_tty, dev_dir, by_id_dir));
        probe(ports.back());
    }
    return ports;
}

// When no tty entry leads to the same file as path, info keeps just the given path and is still
// probed, so why_not explains the failure.
SerialPortInfo describe_serial_port(const std::string& path, const std::string& sys_class_tty,
                                    const std::string& dev_dir, const std::string& by_id_dir)
{
    SerialPortInfo info;
    info.device = path;
    std::error_code ec;
    // A directory error ends the scan quietly, as if nothing matched.
    for (fs::directory_iterator it(sys_class_tty, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code device_ec;
        // Comparing by device and inode lets a link, such as a by-id name, match its tty.
        if (fs::exists(it->path() / "device", device_ec) && same_file(port_device_path(dev_dir, name), path)) {
            info = describe_listed(name, sys_class_tty, dev_dir, by_id_dir);
            break;
        }
    }
    probe(info);
    return info;
}

// Ports are keyed by their path exactly as given.
std::string port_key(const std::string& port) { return port; }

// Collects every link in the by-id folder that leads to the same device and returns the
// alphabetically least one joined to the folder, so the choice is repeatable. When none matches,
// the result is the empty string.
std::string stable_port_name(const std::string& device, const std::string& by_id_dir)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(by_id_dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code link_ec;
        if (it->is_symlink(link_ec) && same_file(it->path().string(), device))
            names.push_back(it->path().filename().string());
    }
    if (names.empty())
        return {};
    return by_id_dir + "/" + *std::min_element(names.begin(), names.end());
}

// The folder searched for stable port names.
std::string stable_names_folder() { return "/dev/serial/by-id"; }
