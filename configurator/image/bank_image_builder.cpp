/*
 * BankImageBuilder keeps the last compiled image and writes it to disk. Build_Bank_Image compiles
 * the three project files and replaces the bytes, the length and both COB-ID lists together. The
 * Write_ methods pass the project checks first and then write image(). Before any build, Bank_Len
 * is 0, so a write produces an empty file.
 */
#include "configurator/image/bank_image_builder.h"

#include "configurator/workspace/workspace.h"
#include "platform/atomic_file.h"
#include "project/project_layout.h"
#include "project/project_write_place.h"

#include <stdexcept>
#include <system_error>

void BankImageBuilder::Build_Bank_Image(const Workspace& ws)
{
    Build_Bank_Image(ws.RPDOs_File, ws.TPDOs_File, ws.ParGen_File);
}

void BankImageBuilder::Build_Bank_Image(const std::string& rpdos_file, const std::string& tpdos_file,
                                        const std::string& pargen_file)
{
    CompiledBankImage compiled = compile_bank_image(rpdos_file, tpdos_file, pargen_file);
    // Only a complete build replaces the image held before.
    Bank_Len = static_cast<std::int32_t>(compiled.bytes.size());
    Bank_Image = std::move(compiled.bytes);
    receive_cob_ids_ = std::move(compiled.receive_cob_ids);
    transmit_cob_ids_ = std::move(compiled.transmit_cob_ids);
}

void BankImageBuilder::Write_Bank_File(const Workspace& ws) const
{
    // Without a project the path would be the system's /bin/bank.bin.
    if (!ws.has_project())
        throw std::invalid_argument("no project is current");
    Write_Project_Image(ws.Proj_Dir);
}

void BankImageBuilder::Write_Project_Image(const std::string& project_dir) const
{
    // The place is checked first, so a refused project folder throws before any file is touched.
    check_project_write_place(project_dir);
    Write_Bank_File(image_path(project_dir));
}

void BankImageBuilder::Write_Bank_File(const std::string& path) const
{
    const auto bytes = image();
    try {
        replace_file_contents(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const std::system_error& e) {
        // The system_error is turned into BankWriteError, keeping the path and the system's code.
        throw BankWriteError(path, e.code());
    }
}

std::span<const std::uint8_t> BankImageBuilder::image() const
{
    // first() needs Bank_Len to be no more than the vector's size. Build_Bank_Image, the only
    // place that changes either, sets both from the same bytes.
    return std::span<const std::uint8_t>(Bank_Image).first(static_cast<std::size_t>(Bank_Len));
}
