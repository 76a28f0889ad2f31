#pragma once

#include "project/config_diff.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// How a project's bin/bank.bin stands against the image its three files give now. A file's date
// is no evidence: a checkout, a copy or an unzip gives every file the same one, so the files are
// compiled as the image builder compiles them and the two images compared.
struct ImageAgainstFiles {
    // Why the files cannot be compiled (the builder would stop there), or nothing.
    std::optional<std::string> build_failure;
    // What differs, the image's value first and the files' second, in brevolt-image diff's
    // words ("ID Device: 32 -> 99"): the first Kept_Differences; empty when the image is what
    // the files give.
    std::vector<ConfigDifference> differences;
    // How many differ beyond those kept.
    std::size_t more = 0;
    bool agrees() const { return !build_failure && differences.empty(); }
};

// Files of millions of rows may differ from an image in every row: the first ones tell what
// happened, and memory holds no more than these.
inline constexpr std::size_t Kept_Differences = 1000;

// The names the two sides are given where a row or block is only in one of them.
inline const ConfigSideNames Image_And_Files{"the image", "the project's files"};

// Compares image (its bytes, decoded as contents) with what the files of project_dir compile to.
ImageAgainstFiles compare_image_with_files(const std::string& project_dir, std::span<const std::uint8_t> image,
                                           const BankImageContents& contents);

// The differences in one line, "ID Device: 32 -> 99; receive row 2: ...", the first few of
// them and how many more there are.
std::string differences_in_words(const ImageAgainstFiles& found);
