#pragma once

#include "project/pdo_file.h"
#include "project/pdo_table.h"

#include <string>
#include <vector>

class EdsFile;

// The converter's PDO tables made from a peer device's EDS or DCF: what the device transmits
// the converter receives, and the other way round. A PDO's row: its COB-ID (sub 1 of its
// communication parameters, 1800h-19FFh for the device's transmit PDOs, 1400h-15FFh for its
// receive PDOs) in hexadecimal, its Dimension (the bits its mapping, 1A00h-1BFFh or
// 1600h-17FFh, maps, in bytes) and as Mnemonic the names of the mapped objects. Dummy entries
// (indexes 0001h-0007h) count in the length and add no name.
struct EdsPdoTable {
    std::vector<PdoEntry> rows; // at most Pdo_Grid_Rows, in the order of the device's PDOs
    // Every PDO of the device the table leaves out, and why: marked invalid, an identifier the
    // converter cannot take, a mapping that is no whole number of bytes or more than 8, and
    // those past the tenth.
    std::vector<std::string> left_out;
};

// The table of the given direction of the converter: Receive from the device's transmit PDOs,
// Transmit from its receive PDOs. $NODEID stands for node_id. Raises EdsFileError naming the
// line of a value that is no number.
EdsPdoTable eds_pdo_table(const EdsFile& file, PdoDirection converter_direction, unsigned node_id);

// The file's text at most this long: data sheets of the largest devices are a few MiB.
inline constexpr std::size_t Eds_File_Max_Bytes = 16 * 1024 * 1024;

// Both tables from the file at path. Raises EdsFileInputError, what() "PATH:LINE: why", for bad
// input, FileReadError when the file cannot be read.
struct EdsPdoTables {
    EdsPdoTable receive;
    EdsPdoTable transmit;
};
EdsPdoTables read_eds_pdo_tables(const std::string& path, unsigned node_id);

// What a PDO window says after filling its grid from the file at path: how many rows, from
// which PDOs of the device, that they replace the rows it held, and every PDO left out.
std::string eds_import_message(const std::string& path, PdoDirection converter_direction, const EdsPdoTable& table);

// An EdsFileError raised by a file's reader, named by the file: "PATH:LINE: why".
class EdsFileInputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
