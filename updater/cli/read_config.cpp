#include "updater/cli/read_config.h"

#include "platform/regular_file.h"
#include "project/bank_image_format.h"
#include "project/bank_image_unpack.h"
#include "project/project_folder.h"
#include "updater/cli/cli_options.h"
#include "updater/cli/console_report.h"
#include "updater/cli/update_run.h"
#include "updater/sequence/status_codes.h"
#include "updater/transfer/memory_map.h"
#include "updater/transfer/tarm_ser.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

constexpr std::uint8_t project_section = 1;
constexpr std::chrono::milliseconds step{10};
// The worker opens its port within this time after it starts, as in the update sequence.
constexpr std::chrono::milliseconds connect_time{1200};

// A folder of its own for the section read, removed with what it holds.
class ScratchDir {
public:
    ScratchDir()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/brevolt-update-XXXXXX";
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~ScratchDir()
    {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

struct ReadRun {
    const RunSettings& settings;
    ConsoleReport& report;
    Tarm_SER worker;
    bool interrupted = false;

    ConsoleReport::Texts texts(InitCode init, StageCode project) const
    {
        return {init_status(init).text, firmware_status(StageCode::not_used).text, project_status(project).text};
    }

    // Reads the first length bytes of the section (whole blocks) into file; false when the
    // device did not give them all, or a stop was asked for.
    bool read_section(const std::string& file, std::uint32_t length, std::string& bytes)
    {
        worker.filename = file;
        if (worker.read_mem_prg(project_section, static_cast<std::int32_t>(length)) != 1)
            return false;
        while (worker.stato.load(std::memory_order_acquire) != Tarm_SER::idle) {
            if (settings.stop_requests() > 0) {
                worker.stop(); // after the block on the line; nothing is written to the device
                interrupted = true;
                return false;
            }
            settings.pause(step);
        }
        if (worker.indice_memoria.load() < worker.indice_memoria_end.load())
            return false;
        try {
            bytes = read_regular_file(file, section_size(program_sections[project_section]) + block_size);
        } catch (const FileReadError&) {
            return false;
        }
        return true;
    }
};

std::uint32_t u32_at(const std::string& b, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return std::uint32_t{static_cast<std::uint8_t>(b[at + i])}; };
    return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

} // namespace

bool read_config(const CliOptions& o, ConsoleReport& report, const RunSettings& settings)
{
    ReadRun run{settings, report, {}};
    auto fail = [&](InitCode init, StageCode project, const std::string& why) {
        report.status(0, run.texts(init, project));
        report.result(0, run.interrupted ? "INTERRUPTED" : "FAILED", why);
        return false;
    };

    report.status(0, run.texts(InitCode::waiting, StageCode::waiting));
    run.worker.Com_Port = o.ports[0];
    run.worker.start();
    for (std::chrono::milliseconds waited{0}; run.worker.res_connessione() != 1 && waited < connect_time;
         waited += step)
        settings.pause(step);
    if (run.worker.res_connessione() != 1)
        return fail(InitCode::device_not_found, StageCode::waiting, "INIT : Device Not Found");
    report.status(0, run.texts(InitCode::ok, StageCode::reading));

    ScratchDir scratch;
    if (scratch.path().empty())
        return fail(InitCode::ok, StageCode::error, "no temporary folder for the section read");
    const std::string file = scratch.path() + "/section.bin";

    // The header tells how much to read: one block holds it, and usually the whole image.
    std::string bytes;
    if (!run.read_section(file, block_size, bytes) || bytes.size() < bank_format::Header_Size)
        return fail(InitCode::ok, StageCode::error, run.interrupted ? "stopped while reading" : "PROJECT : Error");
    const std::uint32_t param_offset = u32_at(bytes, 8);
    const std::uint32_t section = section_size(program_sections[project_section]);
    if (param_offset < section && param_offset + bank_format::Param_Block_Size > bytes.size()) {
        const std::uint32_t length = std::min<std::uint32_t>(param_offset + bank_format::Param_Block_Size, section);
        if (!run.read_section(file, length, bytes))
            return fail(InitCode::ok, StageCode::error, run.interrupted ? "stopped while reading" : "PROJECT : Error");
    }

    const std::span<const std::uint8_t> all(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    std::span<const std::uint8_t> image;
    BankImageContents contents;
    BankImageLength found;
    try {
        found = bank_image_length(all);
        image = all.first(found.bytes);
        contents = decode_bank_image(image);
    } catch (const BankImageDamaged& e) {
        return fail(InitCode::ok, StageCode::error,
                    std::string("the configuration section holds no image: ") + e.what());
    }

    std::ostringstream written;
    try {
        write_project_folder(o.project_dir, unpack_bank_image(contents), image, written, o.force);
    } catch (const std::exception& e) {
        return fail(InitCode::ok, StageCode::error, e.what());
    }
    report.status(0, run.texts(InitCode::ok, StageCode::ok));
    std::istringstream lines(written.str());
    for (std::string line; std::getline(lines, line);)
        report.note(0, line);
    for (const std::string& note : found.notes)
        report.note(0, "note: " + note);
    report.result(0, "OK", {});
    return true;
}
