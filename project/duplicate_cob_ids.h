#pragma once

#include "project/bank_image_format.h"
#include "project/pdo_file.h"
#include "project/pdo_table.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// One row that uses a COB-ID: its table, its row (counting from 1) and the text as written.
struct CobIdUse {
    PdoDirection table;
    std::size_t row;
    std::string written;
    bool operator==(const CobIdUse&) const = default;
};

// How many uses of one identifier a finding keeps and names: every use in the editors' two
// tables of ten rows, the first ones of a table of millions.
inline constexpr std::size_t Named_Uses = 20;

// A CAN identifier that more than one PDO uses, in one table or across the two. The device
// cannot tell such PDOs apart, yet each table's check passes them.
struct DuplicateCobId {
    std::int32_t value;
    std::vector<CobIdUse> uses; // the first Named_Uses: the receive rows first, each table in row order
    std::size_t count = 0; // every use
    bool operator==(const DuplicateCobId&) const = default;
};

// Every identifier used more than once in the two tables, given as their COB-ID texts in row
// order. Texts are compared as numbers by the integer text rule, so 385 and 0x181 are one
// identifier; a text that is no integer text is no identifier. In the order of first use.
std::vector<DuplicateCobId> find_duplicate_cob_ids(std::span<const std::string> receive,
                                                   std::span<const std::string> transmit);
// The same for an image's tables, whose identifiers are numbers: each written in hexadecimal.
std::vector<DuplicateCobId> find_duplicate_cob_ids(std::span<const BankEntry> receive,
                                                   std::span<const BankEntry> transmit);

// The finding in words, without a full stop: "COB-ID 0x181 is used twice: receive rows 1 and 3
// (written 385 and 0x181)". The written forms are named only when they differ. Past Named_Uses
// uses, the rest are counted: "... and 5592385 more rows".
std::string duplicate_cob_id_text(const DuplicateCobId& duplicate);

// The COB-ID texts of a table's entries, in row order.
std::vector<std::string> cob_id_texts(std::span<const PdoEntry> table);

// What an editor tells of its table beside the other table as saved: every identifier that one
// of its own rows shares, in words without a full stop. A repeat within its own table is counted
// ("COB-ID 0x181 is used twice: receive rows 1 and 3"); the other table's rows are named, not
// counted, since their repeats among themselves are for the other editor ("COB-ID 0x181 of
// transmit row 1 is used in the receive table too, in rows 1 and 2").
std::vector<std::string> duplicate_cob_id_findings(PdoDirection own, std::span<const PdoEntry> own_table,
                                                   std::span<const PdoEntry> other_table);

// The question for those findings, each on its line, then "Save anyway?"; nothing for none.
std::optional<std::string> duplicate_cob_id_question(std::span<const std::string> findings);

// What an editor's OK asks before saving its table beside the other table as saved: the
// question for all its findings.
std::optional<std::string> duplicate_cob_id_question(PdoDirection own, std::span<const PdoEntry> own_table,
                                                     std::span<const PdoEntry> other_table);
