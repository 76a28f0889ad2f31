#include "configurator/cli/image_commands.h"
#include "platform/message_text.h"
#include "platform/program_start.h"

#include <exception>
#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    prepare_standard_streams();
    ignore_file_size_signal();
    const std::vector<std::string> arguments = command_line_arguments(argc, argv);
    const std::vector<std::string_view> args(arguments.begin(), arguments.end());
    try {
        return run_brevolt_image(args, std::cout, std::cerr);
    } catch (const std::exception& e) {
        // Whatever the commands did not foresee (memory running out, say) is still a failure
        // reported in words, never an abort.
        std::cerr << "brevolt-image: " << printable_text(e.what()) << '\n';
        return Exit_Error;
    }
}
