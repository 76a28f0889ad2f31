#include "updater/cli/run_inputs.h"

#include "platform/regular_file.h"
#include "platform/sha256.h"
#include "platform/utf8_path.h"
#include "project/bank_image_format.h"
#include "project/project_layout.h"

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The file at path read whole into into, or why it cannot be used.
std::optional<std::string> take(const std::string& path, const char* what, const MemorySection& section,
                                std::optional<InputFile>& into)
{
    const std::uint32_t section_bytes = section_size(section);
    const FileCheck check = check_regular_file(path);
    if (check.missing())
        return std::string(what) + " " + path + " does not exist";
    if (!check.regular())
        return std::string(what) + " " + path + " cannot be read: " + check.why;
    std::string bytes;
    try {
        bytes = read_regular_file(path, section_bytes);
    } catch (const FileTooLarge&) {
        return std::string(what) + " " + path + " has more than the " + std::to_string(section_bytes)
            + " bytes of its memory section";
    } catch (const FileReadError& e) {
        return std::string(what) + " " + path + " cannot be read: " + e.why();
    }
    if (bytes.empty())
        return std::string(what) + " " + path + " is empty";
    into = InputFile{path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), sha256_hex(bytes)};
    return std::nullopt;
}

} // namespace

std::optional<std::string> RunInputs::prepare(const FlashOptions& o, std::vector<std::string>& warnings)
{
    if (!o.no_firmware)
        if (auto why = take(o.firmware, "the firmware file", Firmware_Section, firmware))
            return why;
    if (o.no_project)
        return std::nullopt;

    std::error_code ec;
    if (!fs::is_directory(utf8_path(o.project_dir), ec))
        return "the project folder " + o.project_dir + " does not exist";
    const std::string image_file = image_path(o.project_dir);
    const std::string build_hint = " (build it with 'brevolt-image build " + o.project_dir + "' or \"Update Device\")";
    if (auto why = take(image_file, "the project image", Configuration_Section, image))
        return *why + build_hint;
    try {
        // What brevolt-image show reads: a damaged image never reaches a device.
        configuration = decode_bank_image(image->bytes);
    } catch (const BankImageDamaged& e) {
        return "the project image " + image_file + " is no configuration image: " + e.what() + build_hint;
    }

    const auto image_time = fs::last_write_time(utf8_path(image_file), ec);
    for (const char* name : Project_Xml_Files) {
        const std::string file = project_file(o.project_dir, name);
        std::error_code file_ec;
        const auto t = fs::last_write_time(utf8_path(file), file_ec);
        if (!file_ec && !ec && t > image_time)
            warnings.push_back("the project image " + image_file + " is older than " + file
                               + ": it does not hold the latest change (build it again with 'brevolt-image build "
                               + o.project_dir + "')");
    }
    return std::nullopt;
}
