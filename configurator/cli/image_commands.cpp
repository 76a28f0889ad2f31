#include "configurator/cli/image_commands.h"

#include "configurator/cli/image_report.h"
#include "configurator/image/bank_image_builder.h"
#include "project/bank_image_format.h"
#include "project/bank_image_unpack.h"
#include "project/project_folder.h"

#include "platform/regular_file.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* Program = "brevolt-image";

constexpr const char* Usage = "Usage: brevolt-image build PROJECT_DIR\n"
                              "       brevolt-image show FILE\n"
                              "       brevolt-image unpack FILE PROJECT_DIR [--force]\n"
                              "       brevolt-image [COMMAND] --help\n";

constexpr const char* Main_Help
    = "Builds and inspects the configuration image (bank.bin) of a KX73914 project.\n"
      "\n"
      "Commands:\n"
      "  build PROJECT_DIR  compile the project's RPDOs.xml, TPDOs.xml and ParGen.xml into\n"
      "                     PROJECT_DIR/bin/bank.bin\n"
      "  show FILE          print what an image holds\n"
      "  unpack FILE PROJECT_DIR\n"
      "                     write the project an image was built from (without its mnemonics)\n"
      "\n"
      "Exit status: 0 done, 1 a file could not be read, built or written, or is damaged,\n"
      "2 wrong arguments.\n";

constexpr const char* Build_Help
    = "Usage: brevolt-image build PROJECT_DIR\n"
      "\n"
      "Compiles RPDOs.xml, TPDOs.xml and ParGen.xml of PROJECT_DIR into the device image\n"
      "PROJECT_DIR/bin/bank.bin, exactly as \"Update Device\" does, creating the bin folder when\n"
      "it is missing, and prints the path written and its size. A PDO file that does not exist\n"
      "gives no entries, a ParGen.xml that does not exist no parameter block.\n"
      "\n"
      "Exit status: 0 written; 1 a file is there but cannot be read (not a regular file, a link\n"
      "that leads nowhere, no permission), is not well-formed XML, a PDO entry lacks its COB-ID or\n"
      "Dimension or holds something other than a number, or the image cannot be written (nothing\n"
      "is written then); 2 wrong arguments.\n";

constexpr const char* Show_Help
    = "Usage: brevolt-image show FILE\n"
      "\n"
      "Prints what a device image holds: the header offsets, each receive and transmit PDO\n"
      "(COB-ID in hexadecimal, Dimension), the communication parameters with the names of\n"
      "their list items, and the PDO counts.\n"
      "\n"
      "Exit status: 0 shown; 1 the file cannot be read, is not a regular file, is larger than\n"
      "any image (16 MiB) or is damaged (its offsets do not fit its length); 2 wrong arguments.\n";

constexpr const char* Unpack_Help
    = "Usage: brevolt-image unpack FILE PROJECT_DIR [--force]\n"
      "\n"
      "Writes the project that the device image FILE holds: PROJECT_DIR/RPDOs.xml and TPDOs.xml,\n"
      "PROJECT_DIR/ParGen.xml when the image has a parameter block, and the image itself as\n"
      "PROJECT_DIR/bin/bank.bin, in the forms the tool's editors write, so that \"Open Project\"\n"
      "shows them. An image holds no mnemonics: the rows get empty ones. 'brevolt-image build'\n"
      "of the folder gives back the same image, byte for byte, unless a note says otherwise.\n"
      "PROJECT_DIR must not exist yet, unless --force is given.\n"
      "\n"
      "Exit status: 0 written; 1 the image cannot be read or is damaged (the checks of 'show'),\n"
      "or a file cannot be written; 2 wrong arguments, or PROJECT_DIR exists without --force.\n";

int usage_error(std::ostream& err, const std::string& why)
{
    err << Program << ": " << why << '\n' << Usage << "Try 'brevolt-image --help'.\n";
    return Exit_Usage;
}

int fail(std::ostream& err, const std::string& why)
{
    err << Program << ": " << why << '\n';
    return Exit_Error;
}

bool is_help(std::string_view arg) { return arg == "--help" || arg == "-h"; }

int build(std::string project_dir, std::ostream& out, std::ostream& err)
{
    while (project_dir.size() > 1 && project_dir.back() == '/')
        project_dir.pop_back();
    std::error_code ec;
    if (!std::filesystem::is_directory(project_dir, ec))
        return fail(err, project_dir + ": no such project folder");

    BankImageBuilder builder;
    try {
        builder.Build_Bank_Image(project_dir + "/RPDOs.xml", project_dir + "/TPDOs.xml", project_dir + "/ParGen.xml");
    } catch (const BankBuildError& e) {
        return fail(err, e.what());
    }

    const std::string bin_dir = project_dir + "/bin";
    std::filesystem::create_directory(bin_dir, ec);
    if (ec)
        return fail(err, bin_dir + ": cannot create the folder: " + ec.message());

    const std::string path = bank_file_path(project_dir);
    try {
        builder.Write_Bank_File(path);
    } catch (const BankWriteError& e) {
        return fail(err, e.what());
    }
    out << path << ": " << builder.length() << " bytes\n";
    return Exit_Ok;
}

// Reads and decodes an image file; on failure says why and returns nothing.
std::optional<BankImageContents> read_image(const std::string& path, std::string& content, std::ostream& err)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        fail(err, path + ": is a folder, not an image");
        return std::nullopt;
    }
    try {
        // An image is small; the bound keeps a huge or endless file from being read at all.
        content = read_regular_file(path, bank_format::Max_Image_Size);
    } catch (const FileTooLarge& e) {
        fail(err, path + ": not an image: " + e.why() + ", more than any project gives");
        return std::nullopt;
    } catch (const FileReadError& e) {
        fail(err, path + ": cannot read the file: " + e.why());
        return std::nullopt;
    }
    try {
        return decode_bank_image(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()));
    } catch (const BankImageDamaged& e) {
        fail(err, path + ": damaged image: " + e.what());
        return std::nullopt;
    }
}

int show(const std::string& path, std::ostream& out, std::ostream& err)
{
    std::string content;
    const auto image = read_image(path, content, err);
    if (!image)
        return Exit_Error;
    print_bank_image(out, path, content.size(), *image);
    return Exit_Ok;
}

int unpack(const std::string& path, const std::string& project_dir, bool force, std::ostream& out, std::ostream& err)
{
    std::error_code ec;
    if (!force && std::filesystem::symlink_status(project_dir, ec).type() != std::filesystem::file_type::not_found)
        return usage_error(err, project_dir + ": already exists (--force writes into it)");
    std::string content;
    const auto image = read_image(path, content, err);
    if (!image)
        return Exit_Error;
    try {
        write_project_folder(project_dir, unpack_bank_image(std::move(*image)), content, out, force);
    } catch (const ProjectFolderExists&) {
        // It appeared while the project was made; nothing was written into it.
        return usage_error(err, project_dir + ": already exists (--force writes into it)");
    } catch (const std::exception& e) {
        return fail(err, e.what());
    }
    return Exit_Ok;
}

} // namespace

int run_brevolt_image(std::span<const std::string_view> args, std::ostream& out, std::ostream& err)
{
    if (args.empty())
        return usage_error(err, "a command is needed");
    const std::string_view command = args[0];
    if (is_help(command)) {
        if (args.size() != 1)
            return usage_error(err, "--help takes no arguments");
        out << Usage << '\n' << Main_Help;
        return Exit_Ok;
    }
    if (command != "build" && command != "show" && command != "unpack")
        return usage_error(err, "unknown command '" + std::string(command) + "'");

    const auto rest = args.subspan(1);
    if (rest.size() == 1 && is_help(rest[0])) {
        out << (command == "build" ? Build_Help : command == "show" ? Show_Help : Unpack_Help);
        return Exit_Ok;
    }
    if (command == "unpack") {
        std::vector<std::string> operands;
        bool force = false;
        for (const std::string_view arg : rest) {
            if (arg == "--force")
                force = true;
            else if (arg.starts_with("-"))
                return usage_error(err, "unknown option '" + std::string(arg) + "'");
            else
                operands.emplace_back(arg);
        }
        if (operands.size() != 2)
            return usage_error(err, "unpack takes a FILE and a PROJECT_DIR");
        return unpack(operands[0], operands[1], force, out, err);
    }
    const char* what = command == "build" ? "PROJECT_DIR" : "FILE";
    if (rest.size() != 1)
        return usage_error(err, std::string(command) + " takes exactly one " + what);
    if (rest[0].starts_with("-"))
        return usage_error(err, "unknown option '" + std::string(rest[0]) + "'");

    const std::string target(rest[0]);
    return command == "build" ? build(target, out, err) : show(target, out, err);
}
