#include "tests/brevolt_update/update_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

using namespace update_fixture;

// brevolt-update's page, which its manual page takes its sections from: the fields a script
// reads must be the ones the page names, so that neither says what the other does not.
std::string page_section(const std::string& heading)
{
    std::ifstream page(BREVOLT_UPDATE_PAGE);
    std::string section;
    bool in = false;
    for (std::string line; std::getline(page, line);) {
        if (line.starts_with("## "))
            in = line == "## " + heading;
        else if (in)
            section += line + "\n";
    }
    return section;
}

// The names in the first column of the section's first table whose header row is given, each
// with the text of its second column.
std::map<std::string, std::string> table_rows(const std::string& section, const std::string& header)
{
    std::map<std::string, std::string> rows;
    const auto at = section.find(header);
    if (at == std::string::npos)
        return rows;
    for (std::string row : lines_of(section.substr(at))) {
        row.erase(0, row.find_first_not_of(' ')); // a table in an item is indented
        if (!row.starts_with("|"))
            break;
        const auto second = row.find('|', 1);
        const std::string first = row.substr(1, second - 1);
        const std::string what = row.substr(second + 1);
        static const std::regex code("`([a-z_]+)`");
        for (auto m = std::sregex_iterator(first.begin(), first.end(), code); m != std::sregex_iterator(); ++m)
            rows[(*m)[1]] = what;
    }
    return rows;
}

// The fields a line of that stage holds: those of every line, and those the page gives to that
// stage's objects alone ("summary object only: ...").
std::set<std::string> fields_of_stage(const std::map<std::string, std::string>& rows, const std::string& stage)
{
    std::set<std::string> fields;
    for (const auto& [name, what] : rows) {
        const auto only = what.find(" only:");
        if (only == std::string::npos || what.substr(0, only).find(stage) != std::string::npos)
            fields.insert(name);
    }
    return fields;
}

// Every key of the document, at any depth.
void keys_of(const nlohmann::json& value, std::set<std::string>& keys)
{
    if (value.is_object())
        for (const auto& [key, inner] : value.items()) {
            keys.insert(key);
            keys_of(inner, keys);
        }
    if (value.is_array())
        for (const auto& inner : value)
            keys_of(inner, keys);
}

class PageFields : public BrevoltUpdate {};

TEST_F(PageFields, EveryJsonLineAndTheReportHoldTheFieldsThePageNames)
{
    const std::string report = dir / "report.json";
    const Outcome r = run(
        {"verify", dir / "no port", "--firmware", firmware_file, "--project", project, "--json", "--report", report});
    ASSERT_EQ(r.status, Exit_Device_Failed) << r.out << r.err;

    const std::map<std::string, std::string> rows = table_rows(page_section("OUTPUT"), "| field | what |");
    ASSERT_FALSE(rows.empty()) << "no table of the JSON fields under OUTPUT in " << BREVOLT_UPDATE_PAGE;
    for (const std::string& line : lines_of(r.out)) {
        const nlohmann::json object = nlohmann::json::parse(line);
        std::set<std::string> keys;
        for (const auto& [key, value] : object.items())
            keys.insert(key);
        EXPECT_EQ(keys, fields_of_stage(rows, object.value("stage", ""))) << line;
    }

    // The page shows the report by an example; its keys are the report's.
    const std::string example = page_section("THE REPORT");
    std::set<std::string> shown;
    static const std::regex key("\"([a-z_0-9]+)\":");
    for (auto m = std::sregex_iterator(example.begin(), example.end(), key); m != std::sregex_iterator(); ++m)
        shown.insert((*m)[1]);
    ASSERT_FALSE(shown.empty()) << "no example of the report under THE REPORT in " << BREVOLT_UPDATE_PAGE;
    std::set<std::string> written;
    keys_of(nlohmann::json::parse(read_file(report)), written);
    EXPECT_EQ(written, shown);
}

} // namespace
