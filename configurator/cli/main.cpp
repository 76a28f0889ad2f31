#include "image_commands.h"

#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return run_brevolt_image(args, std::cout, std::cerr);
}
