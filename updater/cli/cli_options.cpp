#include "updater/cli/cli_options.h"

#include "platform/regular_file.h"
#include "updater/transfer/memory_map.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

std::string image_path(const std::string& project_dir) { return project_dir + "/bin/bank.bin"; }

// Why a file to write cannot go into its section, or nothing.
std::optional<std::string> unusable(const std::string& path, const char* what, std::uint32_t section_bytes)
{
    const FileCheck check = check_regular_file(path);
    if (check.missing())
        return std::string(what) + " " + path + " does not exist";
    if (!check.regular())
        return std::string(what) + " " + path + " cannot be read: " + check.why;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec)
        return std::string(what) + " " + path + " cannot be read: " + ec.message();
    if (size == 0)
        return std::string(what) + " " + path + " is empty";
    if (size > section_bytes)
        return std::string(what) + " " + path + " has " + std::to_string(size) + " bytes, more than the "
            + std::to_string(section_bytes) + " of its memory section";
    return std::nullopt;
}

} // namespace

CliParse parse_cli(const std::vector<std::string>& args)
{
    CliParse result;
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        result.help = true;
        return result;
    }
    if (args.size() == 1 && args[0] == "--version") {
        result.version = true;
        return result;
    }
    if (args.empty()) {
        result.error = "a command is needed";
        return result;
    }
    CliOptions o;
    if (args[0] == "flash")
        o.command = CliOptions::Command::flash;
    else if (args[0] == "verify")
        o.command = CliOptions::Command::verify;
    else if (args[0] == "read-config")
        o.command = CliOptions::Command::read_config;
    else {
        result.error = "unknown command '" + args[0] + "'";
        return result;
    }

    bool firmware_given = false, project_given = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& target, bool& given) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                result.error = a + " needs a value";
                return false;
            }
            target = args[++i];
            given = true;
            return true;
        };
        if (a == "--help" || a == "-h") {
            result.help = true;
            return result;
        }
        if (a == "--firmware") {
            if (!value(o.firmware, firmware_given))
                return result;
        } else if (a == "--project") {
            if (!value(o.project_dir, project_given))
                return result;
        } else if (a == "--no-firmware") {
            o.no_firmware = true;
        } else if (a == "--no-project") {
            o.no_project = true;
        } else if (a == "--no-verify") {
            o.no_verify = true;
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--quiet" || a == "-q") {
            o.quiet = true;
        } else if (a == "--force") {
            o.force = true;
        } else if (a.starts_with("-")) {
            result.error = "unknown option '" + a + "'";
            return result;
        } else if (a.empty()) {
            result.error = "an empty port name";
            return result;
        } else {
            o.ports.push_back(a);
        }
    }

    const bool read_config = o.command == CliOptions::Command::read_config;
    if (o.ports.empty())
        result.error = "no port given";
    else if (std::set<std::string>(o.ports.begin(), o.ports.end()).size() != o.ports.size())
        result.error = "a port is named twice";
    else if (read_config && o.ports.size() != 1)
        result.error = "read-config reads one port";
    else if (read_config && (o.no_firmware || o.no_project || o.no_verify || firmware_given))
        result.error = "read-config takes only PORT, --project, --force, --json and --quiet";
    else if (!read_config && o.force)
        result.error = "--force belongs to read-config";
    else if (o.command == CliOptions::Command::verify && o.no_verify)
        result.error = "verify without verifying does nothing";
    else if (o.no_firmware && o.no_project)
        result.error = "--no-firmware and --no-project leave nothing to do";
    else if (!read_config && !o.no_firmware && !firmware_given)
        result.error = "--firmware FILE is needed (or --no-firmware)";
    else if (!o.no_project && !project_given)
        result.error
            = read_config ? "--project NEW_PROJECT_DIR is needed" : "--project PROJECT_DIR is needed (or --no-project)";
    if (result.error.empty())
        result.options = o;
    return result;
}

std::optional<std::string> check_cli_files(const CliOptions& o, std::vector<std::string>& warnings)
{
    if (o.command == CliOptions::Command::read_config) {
        std::error_code ec;
        if (!o.force && fs::symlink_status(o.project_dir, ec).type() != fs::file_type::not_found)
            return o.project_dir + " already exists (--force writes into it)";
        if (o.force && fs::exists(o.project_dir, ec) && !fs::is_directory(o.project_dir, ec))
            return o.project_dir + " is not a folder";
        return std::nullopt;
    }
    if (!o.no_firmware)
        if (auto why = unusable(o.firmware, "the firmware file", section_size(program_sections[0])))
            return why;
    if (!o.no_project) {
        std::error_code ec;
        if (!fs::is_directory(o.project_dir, ec))
            return "the project folder " + o.project_dir + " does not exist";
        const std::string image = image_path(o.project_dir);
        if (auto why = unusable(image, "the project image", section_size(program_sections[1])))
            return *why + " (build it with 'brevolt-image build " + o.project_dir + "' or \"Update Device\")";
        const auto image_time = fs::last_write_time(image, ec);
        for (const char* name : {"ParGen.xml", "RPDOs.xml", "TPDOs.xml"}) {
            const std::string file = o.project_dir + "/" + name;
            std::error_code file_ec;
            const auto t = fs::last_write_time(file, file_ec);
            if (!file_ec && !ec && t > image_time)
                warnings.push_back("the project image " + image + " is older than " + file
                                   + ": it does not hold the latest change (build it again with 'brevolt-image build "
                                   + o.project_dir + "')");
        }
    }
    return std::nullopt;
}

UpdateOptions sequence_options(const CliOptions& o, const std::string& port)
{
    UpdateOptions u;
    u.PCount = 7;
    u.Com_Port = port;
    u.PFirm = !o.no_firmware;
    u.PProj = !o.no_project;
    const bool verify = o.command == CliOptions::Command::verify || !o.no_verify;
    u.PRFirm = u.PFirm && verify;
    u.PRProj = u.PProj && verify;
    u.Par_Gen = true;
    u.Firm_File = o.firmware;
    u.Proj_File = image_path(o.project_dir);
    u.mode = UpdateOptions::Mode::Automatic;
    return u;
}

const char* brevolt_update_usage()
{
    return "Usage: brevolt-update flash PORT... --firmware FILE --project PROJECT_DIR\n"
           "                            [--no-firmware | --no-project] [--no-verify] [--json] [--quiet]\n"
           "       brevolt-update verify PORT... --firmware FILE --project PROJECT_DIR\n"
           "                            [--no-firmware | --no-project] [--json] [--quiet]\n"
           "       brevolt-update read-config PORT --project NEW_PROJECT_DIR [--force] [--json] [--quiet]\n"
           "       brevolt-update --help | --version\n"
           "\n"
           "Updates KX73914 converters in boot mode over their serial lines (e.g. /dev/ttyUSB0),\n"
           "the way Ser_73914_Update does, without a window: several ports at once, each device\n"
           "on its own worker.\n"
           "\n"
           "  flash        check the device marker, write FILE into the firmware section and\n"
           "               PROJECT_DIR/bin/bank.bin into the configuration section, read each back\n"
           "               and compare (not with --no-verify)\n"
           "  verify       read back and compare the same, writing nothing\n"
           "  read-config  read the device's configuration and write it as a project (ParGen.xml,\n"
           "               RPDOs.xml, TPDOs.xml, bin/bank.bin) that the tool opens; mnemonics are\n"
           "               not in the device, so the rows get empty ones\n"
           "\n"
           "Output: on a terminal one live line per device; otherwise a line per change of a\n"
           "stage, \"PORT: FIRMWARE : OK\", and \"PORT: RESULT : OK\" (or FAILED or INTERRUPTED,\n"
           "with the reason); --json gives one JSON object per line; --quiet only the results.\n"
           "\n"
           "Ctrl-C (or SIGTERM): the devices finish the stage they are in and start no other;\n"
           "a second Ctrl-C stops them after the block on the line. Either way they count as\n"
           "interrupted.\n"
           "\n"
           "Exit status: 0 every device ended OK; 1 a device failed or was interrupted; 2 wrong\n"
           "arguments or unusable files (nothing was sent to any device).\n";
}
