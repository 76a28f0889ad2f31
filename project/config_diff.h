#pragma once

#include "project/bank_image_format.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A parameter's value as the dialog shows it and every report names it: a number, a list's
// item by its name ("9 (not in the list)" for none), "yes" or "no" for a box (other bytes as
// numbers).
std::string param_value_words(const CommParamRow& row, std::uint32_t value);

// One side of a comparison of two configurations: what an image holds, decoded, and, for a
// project, the mnemonics of its entries in image order (an image holds none).
struct ConfigSide {
    BankImageContents image;
    std::optional<std::vector<std::string>> receive_mnemonics;
    std::optional<std::vector<std::string>> transmit_mnemonics;
};

// One thing that differs, named as the editors name it, in their units.
struct ConfigDifference {
    std::string name; // "ID Device", "receive row 2"
    std::optional<std::string> a; // the value on side A; none when only B has it
    std::optional<std::string> b;
    std::string change; // "32 -> 12", "COB-ID 0x281 -> 0x282, Dimension 2 -> 4", "only in B (...)"
    // "NAME: CHANGE", as brevolt-image diff prints it.
    std::string line() const { return name + ": " + change; }
    // {"name":...,"a":...,"b":...,"change":...}, as brevolt-image diff --json writes it.
    std::string json() const;
    bool operator==(const ConfigDifference&) const = default;
};

// What a row or block that only one side has is said to be "only in": "A" and "B" for two
// projects or images, "the project" and "the device" when a device is compared with its project.
struct ConfigSideNames {
    std::string a = "A";
    std::string b = "B";
};

// Everything that differs between A and B: the communication parameters in the dialog's order
// (the lists by their items' names), then each table row by row. Rows are compared by position,
// since the device takes the entries in their order; a row that only one side has is named
// with its values. Mnemonics are compared only when both sides have them. Empty when A and B
// agree.
std::vector<ConfigDifference> compare_configurations(const ConfigSide& a, const ConfigSide& b,
                                                     const ConfigSideNames& names = {});

// The same, each difference handed to take as it is found, so that two images of millions of
// rows are compared without holding their differences.
using DifferenceSink = std::function<void(ConfigDifference)>;
void for_each_configuration_difference(const ConfigSide& a, const ConfigSide& b, const ConfigSideNames& names,
                                       const DifferenceSink& take);

// The differences as one JSON array of the objects json() writes.
std::string differences_json(const std::vector<ConfigDifference>& differences);

// The most bytes differences_json can take for the differences between A and any image B (no
// mnemonics on either side) of at most b_entries PDO entries in all, with or without a parameter
// block: room to keep for them before B is known.
std::size_t differences_json_bound(const BankImageContents& a, std::size_t b_entries, const ConfigSideNames& names);
