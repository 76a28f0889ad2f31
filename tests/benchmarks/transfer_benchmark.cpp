// How long the worker takes per 128-byte block, against kx73914-sim on lines of several kinds,
// as a ratio to the block's time on the wire at 115200 bit/s. Run by hand:
//   build/test/bin/transfer_benchmark [BLOCKS]
// A written block is its 273-character data frame and an 8-character acknowledgement; a read
// block is a 15-character command and a 258-character answer; 10 bits a character. The rows
// "traced" record every frame and answer into a trace file, as brevolt-update --trace does.

#include "platform/output_file.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"
#include "updater/link/link_trace.h"
#include "updater/transfer/tarm_ser.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double bit_rate = 115200.0;
constexpr double write_wire_ms = (273 + 8) * 10 / bit_rate * 1000;
constexpr double read_wire_ms = (15 + 258) * 10 / bit_rate * 1000;

struct Line {
    const char* name;
    std::vector<std::string> sim_options;
    bool traced = false;
};

bool wait_idle(const Tarm_SER& arm)
{
    const auto deadline = Clock::now() + std::chrono::minutes(5);
    while (arm.stato.load(std::memory_order_acquire) != Tarm_SER::idle) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// How many frames of a kind ("write" or "read") the simulator logged.
int frames_logged(const std::string& log, const std::string& kind)
{
    int n = 0;
    for (std::size_t at = log.find(": " + kind + " #"); at != std::string::npos;
         at = log.find(": " + kind + " #", at + 1))
        ++n;
    return n;
}

struct Result {
    double write_ms = 0;
    double read_ms = 0;
    int write_frames = 0; // more than the blocks: blocks sent again
    int read_frames = 0;
    std::size_t trace_bytes = 0;
};

// Writes `blocks` blocks into the firmware section and reads them back; the time per block of
// each, in milliseconds. False when the device did not take them all.
bool measure(const Line& line, int blocks, Result& result)
{
    SimProcess sim(line.sim_options);
    TempDir dir;
    std::optional<OutputFile> file;
    std::optional<LinkTrace> trace;
    if (line.traced) {
        file.emplace(dir / "trace.txt", false, std::vector<OutputFile::Input>{}, 64 * 1024);
        trace.emplace([&](std::string_view piece) {
            file->write(piece);
            result.trace_bytes += piece.size();
        });
    }
    Tarm_SER arm;
    arm.Com_Port = sim.device();
    arm.trace = trace ? &*trace : nullptr;
    arm.start();
    while (arm.res_connessione() != 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    std::vector<std::uint8_t> data(static_cast<std::size_t>(blocks) * 128, 0);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 7 + i / 128);

    std::int32_t Dim = 0;
    auto start = Clock::now();
    if (arm.write_mem_prg(0, data, Dim) != 1 || !wait_idle(arm) || arm.nciclo.load() != blocks)
        return false;
    result.write_ms = ms_since(start) / blocks;

    start = Clock::now();
    if (arm.read_mem_prg(0, Dim) != 1 || !wait_idle(arm) || arm.nciclo.load() != blocks)
        return false;
    result.read_ms = ms_since(start) / blocks;
    arm.stop();
    sim.stop();
    if (trace) {
        trace->flush();
        file->commit({});
    }
    result.write_frames = frames_logged(sim.log(), "write");
    result.read_frames = frames_logged(sim.log(), "read");
    return arm.read_back() == data;
}

} // namespace

int main(int argc, char** argv)
{
    const int blocks = argc > 1 ? std::atoi(argv[1]) : 64;
    if (blocks <= 0 || blocks > 1024) {
        std::fprintf(stderr, "usage: transfer_benchmark [BLOCKS (1 to 1024, default 64)]\n");
        return 2;
    }
    const std::vector<Line> lines{
        {"instant line", {}},
        {"instant line, traced", {}, true},
        {"115200 bit/s", {"--baud", "115200"}},
        {"115200 bit/s, traced", {"--baud", "115200"}, true},
        {"115200 bit/s, USB 16 ms", {"--baud", "115200", "--usb-latency", "16"}},
        {"115200 bit/s, USB 16 ms, traced", {"--baud", "115200", "--usb-latency", "16"}, true},
        // What a driver that grants low latency gives: its latency timer drops to 1 ms.
        {"115200 bit/s, USB 1 ms", {"--baud", "115200", "--usb-latency", "1"}},
    };
    std::printf("%d blocks each way; wire time per block at 115200 bit/s: write %.1f ms, read %.1f ms\n\n", blocks,
                write_wire_ms, read_wire_ms);
    std::printf("%-32s %9s %7s %7s %9s %7s %7s %9s\n", "line", "write ms", "ratio", "frames", "read ms", "ratio",
                "frames", "trace kB");
    int failures = 0;
    for (const Line& line : lines) {
        Result r;
        if (!measure(line, blocks, r)) {
            std::printf("%-32s transfer failed\n", line.name);
            ++failures;
            continue;
        }
        std::printf("%-32s %9.1f %6.2fx %7d %9.1f %6.2fx %7d %9.1f\n", line.name, r.write_ms,
                    r.write_ms / write_wire_ms, r.write_frames, r.read_ms, r.read_ms / read_wire_ms, r.read_frames,
                    r.trace_bytes / 1024.0);
    }
    return failures == 0 ? 0 : 1;
}
