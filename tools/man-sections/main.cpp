// brevolt-man-sections PAGE INCLUDE OUTPUT SECTION[,SECTION]...: writes OUTPUT, help2man's
// --include file of a program's manual page: INCLUDE (its own sections) followed by the named
// sections of the program's page in docs/.

#include "tools/man-sections/markdown_man.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string read_whole(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(std::string("cannot read ") + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: brevolt-man-sections PAGE INCLUDE OUTPUT SECTION[,SECTION]...\n";
        return 2;
    }
    std::vector<std::string> sections;
    for (std::string_view names = argv[4]; !names.empty();) {
        const auto comma = names.find(',');
        sections.emplace_back(names.substr(0, comma));
        names = comma == std::string_view::npos ? std::string_view{} : names.substr(comma + 1);
    }
    try {
        std::string text = read_whole(argv[2]);
        if (!text.empty() && text.back() != '\n')
            text += '\n';
        text += man_sections(read_whole(argv[1]), sections);
        std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out)
            throw std::runtime_error(std::string("cannot write ") + argv[3]);
    } catch (const std::exception& e) {
        std::cerr << "brevolt-man-sections: " << argv[1] << ": " << e.what() << '\n';
        return 1;
    }
    return 0;
}
