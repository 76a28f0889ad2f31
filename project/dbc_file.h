#pragma once

#include "project/pdo_file.h"
#include "project/pdo_table.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// The PDO tables as a CAN database (a DBC file) for bus monitors and other CAN tools: the
// converter as a node, and one message per row, named from its table, row and mnemonic, with the
// row's COB-ID as its identifier and its Dimension as its length. The converter sends its
// transmit rows; a receive row's sender is no node of the file (Vector__XXX, as DBC writes it).
// Each message carries one signal, Data, of all its bytes, unsigned, as the bus holds them.

// The converter's node.
inline constexpr std::string_view Dbc_Converter_Node = "KX73914";

// The message of a row: "RPDO" or "TPDO", the row (counting from 1), then "_" and the mnemonic
// with every run of characters other than ASCII letters and digits made one "_", without "_" at
// its ends; the mnemonic is left out when nothing of it is left. At most 32 characters, as
// every reader takes them (cut at the end), and never two alike, as the table and row come
// first and a digit never follows them.
std::string dbc_message_name(PdoDirection table, std::size_t row, std::string_view mnemonic);

// The file. Every row's COB-ID and Dimension must pass the editor's check of its table (raises
// std::invalid_argument naming the first that does not).
std::string dbc_text(std::span<const PdoEntry> receive, std::span<const PdoEntry> transmit);
