#pragma once

#include "project/bank_image_format.h"
#include "project/comm_params.h"
#include "project/pdo_file.h"
#include "project/pdo_table.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The way back from a device image to a project: the tables and parameters the image holds,
// ready to be written as RPDOs.xml, TPDOs.xml and ParGen.xml. The tables stay as the image holds
// them, a few bytes an entry, and become rows of the editors' form (unpacked_row) only as they
// are written: an image of 16 MiB holds millions of entries.
struct UnpackedProject {
    std::vector<BankEntry> receive;
    std::vector<BankEntry> transmit;
    std::optional<CommParams> params; // as the editors keep them; none when the image has no block
    // What the project shows differently from the image, in words, one line each. Mnemonics,
    // which no image holds, are not among them.
    std::vector<std::string> notes;
};

// An entry as a row of the editors' form: the COB-ID in hexadecimal ("0x181"), the Dimension in
// decimal, an empty mnemonic.
PdoEntry unpacked_row(const BankEntry& entry);

// The bytes of the PDO file write_unpacked_project writes for this table, found without writing
// it: what a reader must take in to read the table back.
std::uint64_t unpacked_table_file_size(PdoDirection direction, const std::vector<BankEntry>& table);

// Why no project made from these tables could be read back (a PDO file larger than the readers
// take, Max_Xml_File_Size), in words; nothing when it can.
std::optional<std::string> unpacked_project_unreadable(const UnpackedProject& project);

// The tables, and the parameters as the editors store them. A project built from the result
// gives the same image, byte for byte, except where a note says otherwise (a check box byte
// other than 0 or 1, which a project holds only as ticked or not). The tables are moved from
// an image given as an rvalue.
UnpackedProject unpack_bank_image(BankImageContents image);

// Where the image at the start of a device's configuration section ends.
struct BankImageLength {
    std::size_t bytes = 0;
    // What was found after the tables and not taken, in words, one line each.
    std::vector<std::string> notes;
};

// The length of the image at the start of a device's configuration section, which holds
// whatever the memory held after it (zeros or 0xFF after an image without parameters): the
// header's offsets give the end of the entries, and the 12 bytes after them are a parameter
// block when its two counts match the tables, with a note naming each field that lies outside the
// range its editor accepts. Twelve bytes all 0x00 or all 0xFF are memory without a block,
// whatever their counts say (a note says so when they match). Raises BankImageDamaged when the
// header does not describe an image that fits the section.
BankImageLength bank_image_length(std::span<const std::uint8_t> section);

// How many bytes from the start of a section of section_size bytes must be read for
// bank_image_length to see the image whose first bytes are section_start: its header, then as
// far as the end of a parameter block after its tables, never past the section. Nothing more
// than the header when the header's parameter offset lies outside the section.
std::size_t bank_image_reach(std::span<const std::uint8_t> section_start, std::size_t section_size);

// Writes RPDOs.xml (each entry as its unpacked_row), TPDOs.xml and, when the image had
// parameters, ParGen.xml into the folder, which must exist, with the editors' writers; without parameters an old ParGen.xml there is
// removed. Raises std::system_error (std::filesystem::filesystem_error) naming the file.
void write_unpacked_project(const std::string& folder, const UnpackedProject& project);
