#include "update_options.h"

#include <cstring>

bool is_keyword(const std::string& argument, const char* keyword)
{
    if (argument.size() != std::strlen(keyword))
        return false;
    for (std::size_t i = 0; i < argument.size(); ++i) {
        char c = argument[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != keyword[i])
            return false;
    }
    return true;
}

UpdateOptions read_update_options(const std::vector<std::string>& given)
{
    // An empty argument does not count, as an empty pair of quotes on a command line.
    std::vector<std::string> args;
    for (const auto& a : given) {
        if (!a.empty())
            args.push_back(a);
    }
    auto arg = [&](std::size_t n) { return n <= args.size() ? args[n - 1] : std::string(); };

    UpdateOptions o;
    o.PCount = static_cast<int>(args.size());
    o.Com_Port = arg(1);
    o.PFirm = is_keyword(arg(2), "FW");
    o.PRFirm = is_keyword(arg(3), "FR");
    o.PProj = is_keyword(arg(4), "PW");
    o.PRProj = is_keyword(arg(5), "PR");
    o.Par_Gen = true;
    o.Firm_File = arg(6);
    // Argument 7 is a folder ending with its separator; the name is joined without one.
    o.Proj_File = arg(7) + "bank.bin";

    // A read-back without its write is ignored.
    if (o.PRFirm && !o.PFirm)
        o.PRFirm = false;
    if (o.PRProj && !o.PProj)
        o.PRProj = false;

    if (o.PCount == 0)
        o.mode = UpdateOptions::Mode::Manual;
    else if (o.PFirm || o.PProj)
        o.mode = UpdateOptions::Mode::Automatic;
    else
        o.mode = UpdateOptions::Mode::Refused;
    return o;
}
