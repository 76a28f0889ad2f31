#include "updater/link/boot_link.h"

#include "updater/link/link_port.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <system_error>
#include <thread>

BootLink::BootLink(LinkPort& port) : port_(port) {}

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
    if (answer_owed_) {
        // The device answers in turn: a late answer to the frame given up would otherwise be
        // taken for this one's, and the bytes of one block for another's.
        let_line_fall_quiet();
        answer_owed_ = false;
    }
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

std::size_t BootLink::take_waiting(std::uint8_t* buffer, std::size_t room, std::size_t& held, bool woke)
{
    std::size_t arrived = 0;
    std::array<std::uint8_t, answer_read_size> scratch{};
    // A few reads at most: a line that never stops talking must not hold the reader here.
    for (int reads = 0; reads < 8; ++reads) {
        // A line that is not open counts as silent, so the readers end by their bounds.
        const int waiting = port_.bytes_waiting();
        // Woken with nothing counted: a hang-up shows itself to a read (which raises).
        if (waiting <= 0 && !(woke && reads == 0))
            break;
        const bool keep = held < room;
        const int want = std::max(1, std::min(waiting, keep ? static_cast<int>(room - held) : answer_read_size));
        const int got = port_.read(keep ? buffer + held : scratch.data(), want);
        if (got <= 0)
            break;
        if (keep)
            held += static_cast<std::size_t>(got);
        arrived += static_cast<std::size_t>(got);
    }
    if (woke && arrived == 0)
        sleep_pause(std::chrono::milliseconds(1)); // a wake-up with nothing to read: never spin
    return arrived;
}

bool BootLink::wait_ok()
{
    try {
        const auto start = port_.now();
        std::array<std::uint8_t, ack_read_size> answer{};
        std::size_t held = 0;
        bool arrived = false;
        LinkPort::Clock::time_point first{}, last{};
        bool woke = false;
        for (;;) {
            const auto now = port_.now();
            // Bytes are taken before any bound is judged: what arrived in time counts even when
            // this thread comes late to it.
            if (take_waiting(answer.data(), answer.size(), held, woke) > 0) {
                if (!arrived)
                    first = now;
                arrived = true;
                last = now;
            }
            if (!arrived && now - start >= ack_silence_) {
                failed(Failure::silence);
                answer_owed_ = true;
                return false;
            }
            if (arrived && now - last >= ack_quiet) {
                const bool ok = is_acknowledgement(answer.data(), held);
                if (!ok)
                    failed(Failure::refused);
                return ok;
            }
            if (arrived && now - first >= ack_settle) {
                failed(Failure::garbled); // it never settled
                answer_owed_ = true;
                return false;
            }
            // Until the next byte, or until the moment that decides without one.
            const auto until = arrived ? std::min(last + ack_quiet, first + ack_settle) : start + ack_silence_;
            woke = port_.wait_for_input(std::chrono::ceil<std::chrono::microseconds>(until - now));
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
        const auto start = port_.now();
        std::array<std::uint8_t, answer_read_size> answer{};
        std::size_t held = 0;
        std::size_t arrived = 0;
        bool woke = false;
        for (;;) {
            const auto now = port_.now();
            arrived += take_waiting(answer.data(), answer.size(), held, woke);
            if (arrived >= answer_min_size) {
                verdict = decode_data_answer(answer.data(), held, buf_rd.data(), buf_rd.size(), buf_count);
                if (!verdict)
                    failed(Failure::garbled);
                break;
            }
            if (now - start >= answer_bound) {
                failed(arrived > 0 ? Failure::garbled : Failure::silence);
                answer_owed_ = true;
                break;
            }
            woke = port_.wait_for_input(std::chrono::ceil<std::chrono::microseconds>(start + answer_bound - now));
        }
        discard_waiting();
    } catch (const std::exception& e) {
        port_failed(e);
        return false;
    }
    return verdict;
}

void BootLink::let_line_fall_quiet()
{
    try {
        const auto start = port_.now();
        for (;;) {
            discard_waiting();
            const auto waited = port_.now() - start;
            if (waited >= late_answer_bound)
                return;
            const auto left = std::min<LinkPort::Clock::duration>(late_answer_quiet, late_answer_bound - waited);
            if (!port_.wait_for_input(std::chrono::ceil<std::chrono::microseconds>(left)))
                return;
        }
    } catch (const std::exception&) {
        // The frame's own purge and write meet the line's failure and record it.
    }
}

void BootLink::discard_waiting()
{
    // Only what is waiting now: a line that never stops talking must not hold the reader.
    int left = std::max(port_.bytes_waiting(), 0);
    std::array<std::uint8_t, answer_read_size> scratch{};
    while (left > 0) {
        const int got = port_.read(scratch.data(), std::min(left, answer_read_size));
        if (got <= 0)
            break;
        left -= got;
    }
}
