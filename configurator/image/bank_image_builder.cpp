#include "configurator/image/bank_image_builder.h"

#include "configurator/workspace/workspace.h"
#include "platform/atomic_file.h"
#include "platform/int_text.h"
#include "platform/message_text.h"
#include "platform/regular_file.h"
#include "platform/xml_document.h"
#include "project/bank_image_format.h"
#include "project/comm_params.h"
#include "project/par_gen_file.h"
#include "project/pdo_file.h"

#include <array>
#include <stdexcept>
#include <system_error>

namespace {

static_assert(bank_format::Header_Size + 2 * (Max_Xml_File_Size / 41) * bank_format::Entry_Size
                      + bank_format::Param_Block_Size
                  <= bank_format::Max_Image_Size,
              "an image built from files the XML reader accepts must fit the image bound");

// The image under construction; every store grows it as needed.
class ImageWriter {
public:
    std::size_t pos() const { return pos_; }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

    void put8(std::int32_t value) { put(static_cast<std::uint32_t>(value), 1); }
    void put16(std::int32_t value) { put(static_cast<std::uint32_t>(value), 2); }
    void put32_at(std::size_t at, std::uint32_t value)
    {
        for (std::size_t i = 0; i < 4; ++i)
            bytes_[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    void reserve_header()
    {
        bytes_.assign(bank_format::Header_Size, 0);
        pos_ = bank_format::Header_Size;
    }

private:
    // Little-endian, the low `width` bytes of value.
    void put(std::uint32_t value, std::size_t width)
    {
        bytes_.resize(pos_ + width);
        for (std::size_t i = 0; i < width; ++i)
            bytes_[pos_ + i] = static_cast<std::uint8_t>(value >> (8 * i));
        pos_ += width;
    }

    std::vector<std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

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

std::uint32_t offset(std::size_t pos)
{
    if (pos > bank_format::Max_Image_Size)
        throw BankBuildError("the tables are too large for a device image (more than "
                             + std::to_string(bank_format::Max_Image_Size) + " bytes)");
    return static_cast<std::uint32_t>(pos);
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

// Appends every entry of a PDO file, keeping the COB-IDs as written; returns how many there
// were.
std::size_t append_entries(ImageWriter& out, const std::string& path, std::vector<std::string>& cob_ids)
{
    if (!present(path))
        return 0;
    XmlDocument doc;
    load(doc, path);
    const auto children = doc.first_top_level().children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        const std::string& cob_id = cob_ids.emplace_back(attribute_text(children[i], pdo_xml::COB_ID, path, i + 1));
        out.put16(integer_value(cob_id, pdo_xml::COB_ID, path, i + 1));
        out.put8(integer_value(attribute_text(children[i], pdo_xml::Dimension, path, i + 1), pdo_xml::Dimension, path,
                               i + 1));
    }
    return children.size();
}

struct BlockField {
    std::string_view element;
    std::int32_t default_value;
    bool two_bytes;
};

// The parameter block in image order.
constexpr std::array<BlockField, 9> Block_Fields{{
    {par_gen_xml::CANopen_ID, Default_CANopen_ID, false},
    {par_gen_xml::CANopen_Baud, Default_CANopen_Baud, false},
    {par_gen_xml::CANopen_Set_Ope, Default_CANopen_Set_Ope, false},
    {par_gen_xml::CANopen_Set_Ope_Net, Default_CANopen_Set_Ope_Net, false},
    {par_gen_xml::CANopen_Delay, Default_CANopen_Delay, false},
    {par_gen_xml::CANopen_SDO_TO, Default_CANopen_SDO_TO, true},
    {par_gen_xml::Serial_Serial, Default_Serial_Serial, false},
    {par_gen_xml::Serial_Baud, Default_Serial_Baud, false},
    {par_gen_xml::Serial_Par, Default_Serial_Par, false},
}};

std::int32_t parameter(const XmlNode& root, const BlockField& field)
{
    const auto text = root.child_element(field.element).readable_text();
    return text ? int_text_or(*text, field.default_value) : field.default_value;
}

void append_parameters(ImageWriter& out, const std::string& path, std::size_t receive, std::size_t transmit)
{
    XmlDocument doc;
    load(doc, path);
    const XmlNode root = doc.first_top_level();
    for (const BlockField& field : Block_Fields) {
        const std::int32_t value = parameter(root, field);
        if (field.two_bytes)
            out.put16(value);
        else
            out.put8(value);
    }
    // The counts keep their low 8 bits; the offsets still give the true numbers.
    out.put8(static_cast<std::int32_t>(receive & 0xFF));
    out.put8(static_cast<std::int32_t>(transmit & 0xFF));
}

} // namespace

std::string bank_file_path(const std::string& proj_dir) { return proj_dir + "/bin/bank.bin"; }

void BankImageBuilder::Build_Bank_Image(const Workspace& ws)
{
    Build_Bank_Image(ws.RPDOs_File, ws.TPDOs_File, ws.ParGen_File);
}

void BankImageBuilder::Build_Bank_Image(const std::string& rpdos_file, const std::string& tpdos_file,
                                        const std::string& pargen_file)
{
    ImageWriter out;
    std::vector<std::string> receive_cob_ids, transmit_cob_ids;
    out.reserve_header();
    out.put32_at(0, offset(out.pos()));
    const std::size_t receive = append_entries(out, rpdos_file, receive_cob_ids);
    out.put32_at(4, offset(out.pos()));
    const std::size_t transmit = append_entries(out, tpdos_file, transmit_cob_ids);
    out.put32_at(8, offset(out.pos()));
    if (present(pargen_file))
        append_parameters(out, pargen_file, receive, transmit);

    const std::int32_t length = static_cast<std::int32_t>(offset(out.pos()));
    // Only a complete build replaces the image held before.
    Bank_Image = std::move(out.bytes());
    Bank_Len = length;
    receive_cob_ids_ = std::move(receive_cob_ids);
    transmit_cob_ids_ = std::move(transmit_cob_ids);
}

void BankImageBuilder::Write_Bank_File(const Workspace& ws) const
{
    // Without a project the path would be the system's /bin/bank.bin.
    if (!ws.has_project())
        throw std::invalid_argument("no project is current");
    Write_Bank_File(bank_file_path(ws.Proj_Dir));
}

void BankImageBuilder::Write_Bank_File(const std::string& path) const
{
    const auto bytes = image();
    try {
        replace_file_contents(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const std::system_error&) {
        throw BankWriteError(path);
    }
}

std::span<const std::uint8_t> BankImageBuilder::image() const
{
    return std::span<const std::uint8_t>(Bank_Image).first(static_cast<std::size_t>(Bank_Len));
}
