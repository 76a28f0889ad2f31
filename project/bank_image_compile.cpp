#include "project/bank_image_compile.h"

#include "platform/int_text.h"
#include "platform/message_text.h"
#include "platform/regular_file.h"
#include "platform/xml_document.h"
#include "project/bank_image_format.h"
#include "project/comm_param_table.h"
#include "project/pdo_file.h"

#include <optional>

namespace {

static_assert(bank_format::Header_Size + 2 * (Max_Xml_File_Size / 41) * bank_format::Entry_Size
                      + bank_format::Param_Block_Size
                  <= bank_format::Max_Image_Size,
              "an image built from files the XML reader accepts must fit the image bound");

// Whether the project holds the file. Only a file that is not there at all counts as absent:
// anything else that cannot be read (a dangling link, a folder, a FIFO, a path that cannot be
// looked at) stops the build, so an image never loses entries silently.
bool present(const std::string& path)
{
    const FileCheck check = check_regular_file(path);
    if (check.missing())
        return false;
    if (!check.regular())
        throw BankBuildError(path + ": the file cannot be read: " + check.why);
    return true;
}

// Tables that would make an image larger than any reader takes are refused (no file the XML
// reader accepts holds so many).
void check_size(std::size_t receive, std::size_t transmit)
{
    const std::size_t size
        = bank_format::Header_Size + (receive + transmit) * bank_format::Entry_Size + bank_format::Param_Block_Size;
    if (size > bank_format::Max_Image_Size)
        throw BankBuildError("the tables are too large for a device image (more than "
                             + std::to_string(bank_format::Max_Image_Size) + " bytes)");
}

void load(XmlDocument& doc, const std::string& path)
{
    try {
        doc.load_file(path);
    } catch (const XmlError& e) {
        throw BankBuildError(e.what()); // names the file
    }
}

std::string attribute_text(const XmlNode& row, std::string_view name, const std::string& path, std::size_t entry)
{
    try {
        return required_attribute(row, name, path, entry);
    } catch (const PdoFileError& e) {
        throw BankBuildError(e.what());
    }
}

std::int32_t integer_value(const std::string& text, std::string_view name, const std::string& path, std::size_t entry)
{
    const auto value = parse_int_text(text);
    if (!value)
        throw BankBuildError(path + ": entry " + std::to_string(entry) + ": " + quoted_value(text)
                             + " is not a valid integer value for " + std::string(name));
    return *value;
}

// Every entry of a PDO file, keeping the COB-IDs as written; a value takes the low bits its
// field has room for.
std::vector<BankEntry> read_entries(const std::string& path, std::vector<std::string>& cob_ids)
{
    std::vector<BankEntry> entries;
    if (!present(path))
        return entries;
    XmlDocument doc;
    load(doc, path);
    const auto children = doc.first_top_level().children();
    entries.reserve(children.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        const std::string& cob_id = cob_ids.emplace_back(attribute_text(children[i], pdo_xml::COB_ID, path, i + 1));
        const std::int32_t id = integer_value(cob_id, pdo_xml::COB_ID, path, i + 1);
        const std::int32_t dimension = integer_value(attribute_text(children[i], pdo_xml::Dimension, path, i + 1),
                                                     pdo_xml::Dimension, path, i + 1);
        entries.push_back({static_cast<std::uint16_t>(id), static_cast<std::uint8_t>(dimension)});
    }
    return entries;
}

// The parameters of ParGen.xml as the block stores them: each its default when it is absent or
// no integer text, then the low bits its field has room for.
BankParams read_parameters(const std::string& path)
{
    XmlDocument doc;
    load(doc, path);
    const XmlNode root = doc.first_top_level();
    BankParams b;
    for (const CommParamRow& row : Comm_Param_Table)
        set_bank_value(b, row, compiled_param_value(row, root.child_element(row.element).readable_text()));
    return b;
}

} // namespace

std::uint32_t compiled_param_value(const CommParamRow& row, const std::optional<std::string>& text)
{
    const std::int32_t value = text ? int_text_or(*text, row.default_value) : row.default_value;
    BankParams b;
    set_bank_value(b, row, static_cast<std::uint32_t>(value));
    return bank_value(b, row);
}

CompiledBankImage compile_bank_image(const std::string& rpdos_file, const std::string& tpdos_file,
                                     const std::string& pargen_file)
{
    CompiledBankImage compiled;
    const std::vector<BankEntry> receive = read_entries(rpdos_file, compiled.receive_cob_ids);
    const std::vector<BankEntry> transmit = read_entries(tpdos_file, compiled.transmit_cob_ids);
    check_size(receive.size(), transmit.size());
    std::optional<BankParams> params;
    if (present(pargen_file))
        params = read_parameters(pargen_file);
    compiled.bytes = encode_bank_image(receive, transmit, params);
    return compiled;
}
