/*
 * Reads and checks the inputs of flash and verify into RunInputs before any device is contacted.
 * prepare first takes the firmware file, unless no_firmware is set. Unless no_project is set, it
 * then takes the project image, decodes it, and compares it with what the project's files give now
 * through check_against_files. The first problem found is returned as an InputProblem. take reads
 * a file whole, bounded by its section's size, and keeps the bytes together with their SHA-256.
 * files_read lists the files the run reads, so that outputs can be kept off them.
 */
#include "updater/cli/run_inputs.h"

#include "platform/regular_file.h"
#include "platform/sha256.h"
#include "platform/utf8_path.h"
#include "project/bank_image_format.h"
#include "project/image_against_files.h"
#include "project/project_layout.h"

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The file at path read whole into into, or why it cannot be used.
std::optional<std::string> take(const std::string& path, const char* what, const MemorySection& section,
                                std::optional<InputFile>& into)
{
    // read_regular_file is given the section size and throws FileTooLarge for a file larger than
    // that.
    const std::uint32_t section_bytes = section_size(section);
    const FileCheck check = check_regular_file(path);
    // Missing and unreadable files are told apart, so the message says which one it is.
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
    // into is set only after every check has passed; on any problem it is left as it was.
    into = InputFile{path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), sha256_hex(bytes)};
    return std::nullopt;
}

} // namespace

std::optional<InputProblem> RunInputs::prepare(const FlashOptions& o, std::vector<std::string>& warnings)
{
    // A firmware problem is returned before the project is looked at.
    if (!o.no_firmware)
        if (auto why = take(o.firmware, "the firmware file", Firmware_Section, firmware))
            return InputProblem{Cause::file_unusable, *why};
    if (o.no_project)
        return std::nullopt;

    // The error_code form makes a folder that cannot be examined count as absent instead of
    // throwing.
    std::error_code ec;
    if (!fs::is_directory(utf8_path(o.project_dir), ec))
        return InputProblem{Cause::file_unusable, "the project folder " + o.project_dir + " does not exist"};
    const std::string image_file = image_path(o.project_dir);
    // The same build hint ends every image problem.
    const std::string build_hint = " (build it with 'brevolt-image build " + o.project_dir + "' or \"Update Device\")";
    if (auto why = take(image_file, "the project image", Configuration_Section, image))
        return InputProblem{Cause::file_unusable, *why + build_hint};
    try {
        // What brevolt-image show reads: a damaged image never reaches a device.
        configuration = decode_bank_image(image->bytes);
    } catch (const BankImageDamaged& e) {
        return InputProblem{Cause::file_unusable,
                            "the project image " + image_file + " is no configuration image: " + e.what() + build_hint};
    }

    // Reached only with image and configuration both set, and check_against_files dereferences
    // both.
    return check_against_files(o, warnings);
}

std::optional<InputProblem> RunInputs::check_against_files(const FlashOptions& o,
                                                           std::vector<std::string>& warnings) const
{
    const std::string image_file = image_path(o.project_dir);
    const ImageAgainstFiles found = compare_image_with_files(o.project_dir, image->bytes, *configuration);
    if (found.agrees())
        return std::nullopt;
    std::string why;
    Cause cause = Cause::stale_image;
    // A build failure is told as file_unusable with no differences; anything else is a stale_image
    // with its differences.
    if (found.build_failure) {
        cause = Cause::file_unusable;
        why = "the project's files cannot be compiled into an image, so " + image_file
            + " cannot be checked against them: " + *found.build_failure;
    } else {
        why = "the project image " + image_file
            + " is not what the project's files give now (image -> files: " + differences_in_words(found) + ")";
    }
    const std::string use = o.verify ? "compared with the devices" : "written";
    // --image-as-is turns either case into a warning, and the inputs are accepted.
    if (o.image_as_is) {
        warnings.push_back(why + "; it is " + use + " as it is (--image-as-is)");
        return std::nullopt;
    }
    const std::string what_to_do = found.build_failure
        ? "mend the files and build the image again"
        : "build it again with 'brevolt-image build " + o.project_dir + "' or \"Update Device\"";
    std::optional<std::vector<ConfigDifference>> differences;
    if (!found.build_failure)
        differences = found.differences;
    return InputProblem{cause, why + ": " + what_to_do + ", or give --image-as-is to have it " + use + " as it is",
                        differences};
}

std::vector<OutputFile::Input> RunInputs::files_read(const FlashOptions& o) const
{
    std::vector<OutputFile::Input> files;
    if (firmware)
        files.push_back({firmware->path, "the firmware file"});
    if (image)
        files.push_back({image->path, "the project image"});
    // The project's XML files are listed whenever a project is used, because the image is compared
    // against them.
    if (!o.no_project)
        for (const char* name : Project_Xml_Files)
            files.push_back({project_file(o.project_dir, name), "a file of the project"});
    return files;
}
