#include "project/project_folder.h"

#include "platform/atomic_file.h"

#include <filesystem>
#include <ostream>
#include <string_view>

void write_project_folder(const std::string& dir, const UnpackedProject& project, std::span<const std::uint8_t> image,
                          std::ostream& out)
{
    std::filesystem::create_directories(dir + "/bin");
    write_unpacked_project(dir, project);
    // The image read is kept beside the project files, as a build would leave it.
    replace_file_contents(dir + "/bin/bank.bin",
                          std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));

    out << dir << "/RPDOs.xml: " << project.receive.size() << " receive PDOs\n";
    out << dir << "/TPDOs.xml: " << project.transmit.size() << " transmit PDOs\n";
    if (project.params)
        out << dir << "/ParGen.xml: communication parameters\n";
    else
        out << "no ParGen.xml: the image has no parameter block\n";
    out << dir << "/bin/bank.bin: " << image.size() << " bytes\n";
    if (!project.receive.empty() || !project.transmit.empty())
        out << "note: " << No_Mnemonics_Note << '\n';
    for (const std::string& note : project.notes)
        out << "note: " << note << '\n';
}

void write_project_folder(const std::string& dir, const UnpackedProject& project, const std::string& image,
                          std::ostream& out)
{
    write_project_folder(
        dir, project, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(image.data()), image.size()),
        out);
}
