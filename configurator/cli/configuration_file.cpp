/*
 * Turns a diff operand into a ConfigSide. A path that is not a folder is read as an image file and
 * gets no mnemonics. A folder is built in memory from its RPDOs.xml, TPDOs.xml and ParGen.xml with
 * BankImageBuilder, and the built bytes are decoded again, so both kinds of operand are compared
 * in the same decoded form. Only a folder gets mnemonics, read back from its PDO files.
 */
#include "configurator/cli/configuration_file.h"

#include "configurator/cli/image_file.h"
#include "configurator/image/bank_image_builder.h"
#include "platform/app_dir.h"
#include "platform/message_text.h"
#include "platform/utf8_path.h"
#include "project/pdo_file.h"
#include "project/project_layout.h"

#include <filesystem>
#include <limits>
#include <ostream>

namespace {

// The mnemonics of a PDO file's entries, or none when they cannot all be read (an entry
// without one): they are then not compared.
std::optional<std::vector<std::string>> mnemonics(const std::string& path, std::size_t entries)
{
    // The limit argument is the largest size_t, so no limit applies here. The mnemonics are kept
    // only when the rows read match the decoded entry count: for example, 11 rows against 10
    // entries gives none, so that no mnemonic is paired with the wrong entry.
    const PdoFileContents contents = read_pdo_file(path, std::numeric_limits<std::size_t>::max());
    if (contents.error || contents.rows.size() != entries)
        return std::nullopt;
    std::vector<std::string> texts;
    for (const PdoEntry& row : contents.rows)
        texts.push_back(row.Mnemonic);
    return texts;
}

} // namespace

std::optional<ConfigSide> read_configuration(std::string path, std::ostream& err)
{
    std::error_code ec;
    // With an error_code, is_directory does not throw; a path that cannot be reached is passed to
    // read_image, which reports it.
    if (!std::filesystem::is_directory(utf8_path(path), ec)) {
        std::string content;
        auto image = read_image(path, content, err);
        if (!image)
            return std::nullopt;
        return ConfigSide{std::move(*image), std::nullopt, std::nullopt};
    }
    path = without_trailing_separators(path);
    BankImageBuilder builder;
    try {
        const std::string rpdos = project_file(path, RPDOs_Xml);
        const std::string tpdos = project_file(path, TPDOs_Xml);
        builder.Build_Bank_Image(rpdos, tpdos, project_file(path, ParGen_Xml));
        ConfigSide side{decode_bank_image(builder.image()), std::nullopt, std::nullopt};
        side.receive_mnemonics = mnemonics(rpdos, side.image.receive.size());
        side.transmit_mnemonics = mnemonics(tpdos, side.image.transmit.size());
        return side;
    } catch (const std::exception& e) {
        err << "brevolt-image: " << printable_text(e.what()) << '\n';
        return std::nullopt;
    }
}
