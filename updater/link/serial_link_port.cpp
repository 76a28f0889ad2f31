/*
 * Each LinkPort call goes straight to the SerialPort held by reference, and its result comes back
 * unchanged; nothing here buffers, records or checks the data.
 */
#include "updater/link/serial_link_port.h"

#include "platform/serial/serial_port.h"

void SerialLinkPort::purge_input() { port_.purge_input(); }
void SerialLinkPort::purge_output() { port_.purge_output(); }
int SerialLinkPort::bytes_waiting() { return port_.bytes_waiting(); }
int SerialLinkPort::read(std::uint8_t* buffer, int n) { return port_.read(buffer, n); }
int SerialLinkPort::write(const std::uint8_t* buffer, int n) { return port_.write(buffer, n); }
bool SerialLinkPort::wait_for_input(std::chrono::microseconds timeout) { return port_.wait_for_input(timeout); }
