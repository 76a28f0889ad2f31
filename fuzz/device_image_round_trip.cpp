// From a device back to a project and on to the device again: the input is what a converter's
// configuration section holds (cut to the section, the rest filled as memory is: with zeros when
// the input's length is even, 0xFF when odd). Every image read_device_image finds in it is
// unpacked into a project folder as brevolt-image unpack makes one, built again as
// brevolt-image build builds it, and must give the image's bytes back, but for a check box byte
// other than 0 or 1, which a project holds only as ticked (a build gives 1; unpack notes it).
#include "configurator/image/bank_image_builder.h"
#include "fuzz/fuzz_support.h"
#include "project/bank_image_format.h"
#include "project/bank_image_unpack.h"
#include "project/project_folder.h"
#include "project/project_layout.h"
#include "updater/sequence/device_image.h"
#include "updater/sequence/device_session.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string section(reinterpret_cast<const char*>(data), std::min(size, bank_format::Section_Size));
    section.resize(bank_format::Section_Size, size % 2 ? '\xFF' : '\0');

    // The whole section is given: the session is never asked for more, so it is never opened.
    DeviceSession session("no port");
    std::optional<DeviceImage> image;
    try {
        image = read_device_image(
            session, [](std::chrono::milliseconds) {}, [] { return false; }, section);
    } catch (const BankImageDamaged&) {
        return 0; // no image there: refused, as it must be
    }
    fuzz::require(image.has_value(), "the whole section was given: nothing left to read from the device");

    const UnpackedProject project = unpack_bank_image(image->contents);
    const std::string dir = fuzz::work_dir() + "/Unpacked";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    try {
        write_project_folder(dir, project, image->bytes, false);
    } catch (const std::runtime_error&) {
        // Tables no project could read back are refused before anything is written.
        fuzz::require(unpacked_project_unreadable(project).has_value(), "the project folder is written");
        return 0;
    }

    BankImageBuilder builder;
    try {
        builder.Build_Bank_Image(project_file(dir, RPDOs_Xml), project_file(dir, TPDOs_Xml),
                                 project_file(dir, ParGen_Xml));
    } catch (const BankBuildError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        fuzz::require(false, "the unpacked project builds");
    }

    std::string expected = image->bytes;
    if (image->contents.params) {
        // A project holds a check box only as ticked or not.
        for (const CommParamRow& row : Comm_Param_Table) {
            if (row.kind != CommParamKind::Box)
                continue;
            char& box = expected[image->contents.Param_Offset + row.offset];
            if (static_cast<std::uint8_t>(box) > 1)
                box = 1;
        }
    }
    const auto built = builder.image();
    fuzz::require(std::string(reinterpret_cast<const char*>(built.data()), built.size()) == expected,
                  "the project unpacked from an image builds that image again");
    return 0;
}
