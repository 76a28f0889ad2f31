#pragma once

#include <array>
#include <cstdint>
#include <string>

// What a project is on disk and where its image goes in the converter: the one statement of
// the contract that the tool, brevolt-image, brevolt-update and the window updater share.

// The project's files, in its folder.
inline constexpr const char* ParGen_Xml = "ParGen.xml";
inline constexpr const char* RPDOs_Xml = "RPDOs.xml";
inline constexpr const char* TPDOs_Xml = "TPDOs.xml";
inline constexpr std::array<const char*, 3> Project_Xml_Files{ParGen_Xml, RPDOs_Xml, TPDOs_Xml};
// The device image, in a folder of its own in the project's.
inline constexpr const char* Image_Folder = "bin";
inline constexpr const char* Image_Name = "bank.bin";

// PROJECT_DIR/NAME.
std::string project_file(const std::string& project_dir, const char* name);
// PROJECT_DIR/bin/, with its separator: the form the updater's command line carries.
std::string image_folder(const std::string& project_dir);
// PROJECT_DIR/bin/bank.bin.
std::string image_path(const std::string& project_dir);

// The converter's program memory as the updater writes it: the firmware's section and the
// configuration image's, each a range of addresses, with the number the updater's worker and
// the boot loader's frames know it by and the word messages name it by.
struct MemorySection {
    std::uint8_t number;
    const char* name;
    std::uint32_t first;
    std::uint32_t last;
};
inline constexpr MemorySection Firmware_Section{0, "firmware", 0x004000, 0x023FFF};
inline constexpr MemorySection Configuration_Section{1, "configuration", 0x024000, 0x027FFF};
// By their numbers.
inline constexpr MemorySection program_sections[] = {Firmware_Section, Configuration_Section};
static_assert(program_sections[Firmware_Section.number].first == Firmware_Section.first
                  && program_sections[Configuration_Section.number].first == Configuration_Section.first,
              "program_sections is in the sections' numbers");

// Bytes in a section.
constexpr std::uint32_t section_size(const MemorySection& s) { return s.last + 1 - s.first; }
