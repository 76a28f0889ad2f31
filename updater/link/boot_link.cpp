#include "updater/link/boot_link.h"

#include "updater/link/link_port.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <system_error>
#include <thread>

BootLink::BootLink(LinkPort& port, Pause pause) : port_(port), pause_(std::move(pause)) {}

void BootLink::sleep_pause(std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); }

void BootLink::send_command(std::uint8_t kind, std::uint32_t address, std::uint8_t command, std::uint32_t length)
{
    send_frame(build_command_frame(Buff_Ser.data(), kind, address, command, length));
}

void BootLink::send_data(std::uint8_t kind, std::uint32_t address, std::uint8_t command, std::uint32_t length)
{
    // Buff_Ser has room for one block's frame and no more.
    const std::size_t n = std::min<std::size_t>(length, max_frame_data);
    send_frame(build_data_frame(Buff_Ser.data(), kind, address, command, buf_rd.data(), n));
}

void BootLink::failed(Failure why)
{
    if (failure_ != Failure::port)
        failure_ = why;
}

void BootLink::port_failed(const std::exception& e)
{
    failure_ = Failure::port;
    const auto* system = dynamic_cast<const std::system_error*>(&e);
    error_ = system ? system->code().value() : EIO;
}

void BootLink::send_frame(std::size_t size)
{
    failure_ = Failure::none;
    error_ = 0;
    try {
        // Whatever is left of an earlier answer must not be taken for this one's.
        port_.purge_output();
        port_.purge_input();
        // How much went out is not checked: a frame that did not go shows as a missing answer.
        port_.write(Buff_Ser.data(), static_cast<int>(size));
    } catch (const std::exception& e) {
        port_failed(e);
    }
}

int BootLink::waiting()
{
    // A line that is not open counts as silent, so the readers end by their limits.
    return std::max(port_.bytes_waiting(), 0);
}

bool BootLink::wait_ok()
{
    try {
        int idle = 0;
        int remembered = 0;
        for (;;) {
            if (waiting() == 0) {
                ++idle;
                pause_(look_pause);
            }
            const int count = waiting();
            if (count > 0) {
                if (count == remembered) {
                    std::array<std::uint8_t, ack_read_size> answer{};
                    const int got = port_.read(answer.data(), std::min(count, ack_read_size));
                    const bool ok = got > 0 && is_acknowledgement(answer.data(), static_cast<std::size_t>(got));
                    if (!ok)
                        failed(Failure::refused);
                    return ok;
                }
                // Still arriving: look again once it has had time to settle.
                remembered = count;
                pause_(look_pause);
            }
            if (idle >= ack_idle_limit_) {
                failed(Failure::silence);
                return false;
            }
        }
    } catch (const std::exception& e) {
        port_failed(e);
        return false;
    }
}

bool BootLink::read_answer()
{
    std::fill_n(buf_rd.begin(), max_frame_data, std::uint8_t{0});
    buf_count = 0;
    bool verdict = false;
    try {
        int polls = 0;
        for (;;) {
            if (waiting() == 0) {
                ++polls;
                pause_(look_pause);
            }
            const int count = waiting();
            if (count >= answer_min_size) {
                std::array<std::uint8_t, answer_read_size> answer{};
                const int got = port_.read(answer.data(), std::min(count, answer_read_size));
                if (got > 0)
                    verdict = decode_data_answer(answer.data(), static_cast<std::size_t>(got), buf_rd.data(),
                                                 buf_rd.size(), buf_count);
                if (!verdict)
                    failed(Failure::garbled);
                break;
            }
            if (count > 0) {
                ++polls;
                pause_(look_pause);
            }
            if (polls >= answer_polls) {
                failed(count > 0 ? Failure::garbled : Failure::silence);
                break;
            }
        }
        discard_waiting();
    } catch (const std::exception& e) {
        port_failed(e);
        return false;
    }
    return verdict;
}

void BootLink::discard_waiting()
{
    // Only what is waiting now: a line that never stops talking must not hold the reader.
    int left = waiting();
    std::array<std::uint8_t, answer_read_size> scratch{};
    while (left > 0) {
        const int got = port_.read(scratch.data(), std::min(left, answer_read_size));
        if (got <= 0)
            break;
        left -= got;
    }
}
