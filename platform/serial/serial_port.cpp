/*
 * Setters store each setting and, on an open port, apply the whole set again through the system's
 * apply_settings. That call raises on a value it refuses, and the refused value stays recorded.
 */
#include "platform/serial/serial_port.h"

#include "platform/error_text.h"
#include <cerrno>
#include <system_error>

// What every system's port does alike: settings are recorded, and applied at once to an open port.

SerialPort::~SerialPort() { close(); }

void SerialPort::set_device_name(const std::string& name)
{
    // Raises EBUSY, so an open port's name always names the device actually held.
    if (is_open())
        throw std::system_error(EBUSY, system_errors(), "cannot rename an open port");
    device_name_ = name;
}

void SerialPort::set_bit_rate(int bits_per_second)
{
    bit_rate_ = bits_per_second;
    if (is_open())
        apply_settings();
}

void SerialPort::set_data_bits(int bits)
{
    data_bits_ = bits;
    if (is_open())
        apply_settings();
}

void SerialPort::set_parity(Parity parity)
{
    parity_ = parity;
    if (is_open())
        apply_settings();
}

void SerialPort::set_stop_bits(int bits)
{
    stop_bits_ = bits;
    if (is_open())
        apply_settings();
}

void SerialPort::set_flow_control(FlowControl flow)
{
    flow_ = flow;
    if (is_open())
        apply_settings();
}
