#include "image_commands.h"

#include "bank_image_builder.h"
#include "bank_image_format.h"
#include "image_report.h"

#include "regular_file.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr const char* Program = "brevolt-image";

constexpr const char* Usage = "Usage: brevolt-image build PROJECT_DIR\n"
                              "       brevolt-image show FILE\n"
                              "       brevolt-image [COMMAND] --help\n";

constexpr const char* Main_Help
    = "Builds and inspects the configuration image (bank.bin) of a KX73914 project.\n"
      "\n"
      "Commands:\n"
      "  build PROJECT_DIR  compile the project's RPDOs.xml, TPDOs.xml and ParGen.xml into\n"
      "                     PROJECT_DIR/bin/bank.bin\n"
      "  show FILE          print what an image holds\n"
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

int show(const std::string& path, std::ostream& out, std::ostream& err)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return fail(err, path + ": is a folder, not an image");
    std::string content;
    try {
        // An image is small; the bound keeps a huge or endless file from being read at all.
        content = read_regular_file(path, bank_format::Max_Image_Size);
    } catch (const FileTooLarge& e) {
        return fail(err, path + ": not an image: " + e.why() + ", more than any project gives");
    } catch (const FileReadError& e) {
        return fail(err, path + ": cannot read the file: " + e.why());
    }
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(content.data()), content.size());

    try {
        print_bank_image(out, path, bytes.size(), decode_bank_image(bytes));
    } catch (const BankImageDamaged& e) {
        return fail(err, path + ": damaged image: " + e.what());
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
    if (command != "build" && command != "show")
        return usage_error(err, "unknown command '" + std::string(command) + "'");

    const auto rest = args.subspan(1);
    if (rest.size() == 1 && is_help(rest[0])) {
        out << (command == "build" ? Build_Help : Show_Help);
        return Exit_Ok;
    }
    const char* what = command == "build" ? "PROJECT_DIR" : "FILE";
    if (rest.size() != 1)
        return usage_error(err, std::string(command) + " takes exactly one " + what);
    if (rest[0].starts_with("-"))
        return usage_error(err, "unknown option '" + std::string(rest[0]) + "'");

    const std::string target(rest[0]);
    return command == "build" ? build(target, out, err) : show(target, out, err);
}
