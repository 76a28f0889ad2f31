#pragma once

#include "platform/cause.h"
#include "platform/port_info.h"
#include "platform/port_problem.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class LinkTrace;

// brevolt-update doctor: why an update on a port would be slow or would fail, found before one
// runs. Each port is described, opened as the updater's worker opens it, and asked for the
// device marker a few times with the clock running. Only the marker is read: nothing is ever
// written to the device.

// A marker read's time on the wire at the updater's 115200 bit/s, 10 bits a character: the
// 15-character command out and the 258-character answer back, about 23.7 ms.
double marker_read_wire_ms();

// A round trip above this many times the wire's own time earns advice. A direct line answers in
// about 1.02 times the wire, an adapter that granted low latency in 1.05 times; one that holds
// the answer back for its 16 ms timer in 1.35 times.
inline constexpr double slow_round_trip_ratio = 1.2;

// What the doctor found on one port.
struct PortFindings {
    std::string port; // as given
    SerialPortInfo info; // what the port is; can_open and why_not from the doctor's own open
    bool opened = false; // it opened as the worker opens it
    bool low_latency = false; // the driver granted low latency (SerialPort::low_latency)
    PortOwnership ownership; // who may open the port, when the open was refused for permission
    int reads = 0; // marker reads sent
    std::vector<double> round_trips_ms; // of the reads answered, in order: the command sent to the answer taken
    std::optional<std::uint32_t> marker; // the marker word, once a read was answered
    // Why the port is not ready for an update: a code of brevolt-update's causes and its
    // sentence; none when it is.
    Cause cause = Cause::none;
    std::string detail;
};

// Every marker read that was sent came back (a marker that does not allow writing counts: the
// device answered).
bool answered_every_read(const PortFindings& f);

// The median and the worst of the round trips; nothing when no read was answered.
struct RoundTrips {
    double median_ms = 0;
    double worst_ms = 0;
};
std::optional<RoundTrips> round_trips(const PortFindings& f);

// How the doctor works and what it meets; the program keeps the defaults, tests set their own.
struct DoctorSettings {
    int reads = 5; // marker reads per port; the first that is not answered ends them
    // The pause between opening the port and the first read (DeviceSession::port_open_time); tests shorten it.
    std::function<void(std::chrono::milliseconds)> pause
        = [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); };
    std::function<SerialPortInfo(const std::string& port)> describe
        = [](const std::string& port) { return describe_serial_port(port); };
    // Asked before each read and each port: true once the user asked the program to stop.
    std::function<bool()> stop_asked = [] { return false; };
    // Where the line's frames and answers are recorded, when they are.
    LinkTrace* trace = nullptr;
};

// Examines one port: describes it, opens it through a device session (as the updater opens it:
// its line settings, then DTR on) and times the marker reads, each timed by the worker. A port the user asked to stop at ends with the cause "interrupted".
PortFindings examine_port(const std::string& port, const DoctorSettings& settings);
