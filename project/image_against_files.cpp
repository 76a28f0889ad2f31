#include "project/image_against_files.h"

#include "project/bank_image_compile.h"
#include "project/project_layout.h"

#include <algorithm>
#include <cstddef>
#include <utility>

ImageAgainstFiles compare_image_with_files(const std::string& project_dir, std::span<const std::uint8_t> image,
                                           const BankImageContents& contents)
{
    ImageAgainstFiles result;
    CompiledBankImage compiled;
    try {
        compiled = compile_bank_image(project_file(project_dir, RPDOs_Xml), project_file(project_dir, TPDOs_Xml),
                                      project_file(project_dir, ParGen_Xml));
    } catch (const BankBuildError& e) {
        result.build_failure = e.what();
        return result;
    }
    if (std::ranges::equal(image, compiled.bytes))
        return result;
    // An image the builder made decodes; the files' image always does.
    const ConfigSide files{decode_bank_image(compiled.bytes), std::nullopt, std::nullopt};
    for_each_configuration_difference(ConfigSide{contents, std::nullopt, std::nullopt}, files, Image_And_Files,
                                      [&result](ConfigDifference d) {
                                          if (result.differences.size() < Kept_Differences)
                                              result.differences.push_back(std::move(d));
                                          else
                                              ++result.more;
                                      });
    // Every byte of an image is a field, so this is only a guard: a difference is never lost.
    if (result.differences.empty())
        result.differences.push_back(
            {"the image's bytes", std::nullopt, std::nullopt, "differ, though every field reads alike"});
    return result;
}

std::string differences_in_words(const ImageAgainstFiles& found)
{
    const std::vector<ConfigDifference>& differences = found.differences;
    // A table rewritten from scratch differs in every row; the first ones tell what happened.
    constexpr std::size_t shown = 12;
    std::string text;
    for (std::size_t i = 0; i < differences.size() && i < shown; ++i)
        text += (i == 0 ? "" : "; ") + differences[i].line();
    const std::size_t more = differences.size() + found.more - std::min(differences.size(), shown);
    if (more > 0)
        text += "; and " + std::to_string(more) + " more";
    return text;
}
