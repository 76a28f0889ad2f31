#include "configurator/cli/image_file.h"

#include "platform/message_text.h"
#include "platform/regular_file.h"
#include "platform/utf8_path.h"

#include <filesystem>
#include <ostream>
#include <span>

namespace {

// The sentences name the file as given: shown, never obeyed.
void say(std::ostream& err, const std::string& why) { err << "brevolt-image: " << printable_text(why) << '\n'; }

} // namespace

std::optional<BankImageContents> read_image(const std::string& path, std::string& content, std::ostream& err)
{
    std::error_code ec;
    if (std::filesystem::is_directory(utf8_path(path), ec)) {
        say(err, path + ": is a folder, not an image");
        return std::nullopt;
    }
    try {
        // An image is small; the bound keeps a huge or endless file from being read at all.
        content = read_regular_file(path, bank_format::Max_Image_Size);
    } catch (const FileTooLarge& e) {
        say(err, path + ": not an image: " + e.why() + ", more than any project gives");
        return std::nullopt;
    } catch (const FileReadError& e) {
        say(err, path + ": cannot read the file: " + e.why());
        return std::nullopt;
    }
    try {
        return decode_bank_image(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()));
    } catch (const BankImageDamaged& e) {
        say(err, path + ": damaged image: " + e.what());
        return std::nullopt;
    }
}
