#include "project/bank_image_format.h"
#include "project/comm_param_table.h"
#include "project/par_gen_file.h"
#include "tests/brevolt_image/image_program.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <span>

// A row as a failure names it.
void PrintTo(const CommParamRow& row, std::ostream* out) { *out << row.element; }

// Every row of the parameter table, taken alone, on the whole road a parameter travels: the
// project file, the image built from it, show, the project unpacked from the image, a build of
// that project, diff, and check. A parameter that one of them leaves out fails here.
namespace {

// A value the editor accepts that is not the default, as the image stores it.
std::uint32_t other_value(const CommParamRow& row)
{
    switch (row.kind) {
    case CommParamKind::Number: return static_cast<std::uint32_t>(row.default_value != row.high ? row.high : row.low);
    case CommParamKind::List:
        return static_cast<std::uint32_t>(row.default_value + 1) % static_cast<std::uint32_t>(row.items.size());
    case CommParamKind::Box: return row.default_value == 0 ? 1 : 0;
    }
    return 0;
}

// The defaults, with this row's parameter set to value as the dialog would hold it.
CommParams with_value(const CommParamRow& row, std::uint32_t value)
{
    CommParams params;
    switch (row.kind) {
    case CommParamKind::Number: params.*row.edit = std::to_string(value); break;
    case CommParamKind::List: params.*row.index = static_cast<int>(value); break;
    case CommParamKind::Box: params.*row.box = value != 0; break;
    }
    return params;
}

// The value as diff and show name it.
std::string words(const CommParamRow& row, std::uint32_t value)
{
    switch (row.kind) {
    case CommParamKind::Number: return std::to_string(value);
    case CommParamKind::List: return std::string(row.items[value]);
    case CommParamKind::Box: return value ? "yes" : "no";
    }
    return {};
}

std::uint32_t field_in(const std::string& image, const CommParamRow& row)
{
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(image.data()), image.size());
    const std::size_t at = read_bank_header(bytes).Param_Offset + row.offset;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < row.width; ++i)
        value |= std::uint32_t{bytes[at + i]} << (8 * i);
    return value;
}

// The lines of text that are in a and not in b, after the first, which names the file.
std::vector<std::string> lines_only_in(const std::string& a, const std::string& b)
{
    std::vector<std::string> only;
    for (std::size_t at = a.find('\n') + 1, end; at < a.size(); at = end + 1) {
        end = a.find('\n', at);
        const std::string line = a.substr(at, end - at + 1);
        if (b.find(line) == std::string::npos)
            only.push_back(line);
    }
    return only;
}

class CommParamRows : public testing::TestWithParam<CommParamRow> {
protected:
    TempDir dir;

    std::string project(const std::string& name, const CommParams& params)
    {
        const std::string folder = dir / name;
        std::filesystem::create_directories(folder + "/bin");
        write_par_gen_file(folder + "/ParGen.xml", params);
        return folder;
    }

    std::string built_image(const std::string& folder)
    {
        const ProgramRun run = brevolt_image({"build", folder});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        return read_file(folder + "/bin/bank.bin");
    }
};

TEST_P(CommParamRows, TravelFromTheFileThroughTheImageAndBackAndAreNamedWhereTheyDiffer)
{
    const CommParamRow& row = GetParam();
    const std::uint32_t value = other_value(row);
    const std::uint32_t default_value = static_cast<std::uint32_t>(row.default_value);
    ASSERT_NE(value, default_value);
    const CommParams changed = with_value(row, value);
    const std::string defaults = project("Defaults", CommParams{});
    const std::string one_changed = project("Changed", changed);

    // The file holds the value, and the image holds it in its field, the other fields as without it.
    EXPECT_EQ(read_par_gen_file(one_changed + "/ParGen.xml"), changed);
    const std::string default_image = built_image(defaults);
    const std::string image = built_image(one_changed);
    ASSERT_EQ(image.size(), default_image.size());
    EXPECT_EQ(field_in(default_image, row), default_value);
    EXPECT_EQ(field_in(image, row), value);
    for (const CommParamRow& other : Comm_Param_Table) {
        if (other.element != row.element) {
            EXPECT_EQ(field_in(image, other), field_in(default_image, other)) << other.element;
        }
    }

    // show names this parameter, and only its line differs.
    const ProgramRun show = brevolt_image({"show", one_changed + "/bin/bank.bin"});
    const ProgramRun show_default = brevolt_image({"show", defaults + "/bin/bank.bin"});
    ASSERT_EQ(show.status, 0) << show.err;
    const std::string shown = "  " + std::string(row.name) + ": " + words(row, value) + std::string(row.unit) + "\n";
    EXPECT_EQ(lines_only_in(show.out, show_default.out), std::vector<std::string>{shown}) << show.out;

    // The project unpacked from the image holds the value as the editors keep it, and gives the
    // same image again.
    const std::string unpacked = dir / "Unpacked";
    const ProgramRun unpack = brevolt_image({"unpack", one_changed + "/bin/bank.bin", unpacked});
    ASSERT_EQ(unpack.status, 0) << unpack.err;
    EXPECT_EQ(read_par_gen_file(unpacked + "/ParGen.xml"), changed);
    std::filesystem::create_directories(unpacked + "/bin");
    EXPECT_EQ(built_image(unpacked), image);

    // diff names this parameter alone, between projects and between images.
    const std::string difference
        = std::string(row.name) + ": " + words(row, default_value) + " -> " + words(row, value) + "\n";
    for (const auto& [a, b] : std::vector<std::pair<std::string, std::string>>{
             {defaults, unpacked}, {defaults + "/bin/bank.bin", one_changed + "/bin/bank.bin"}}) {
        const ProgramRun diff = brevolt_image({"diff", a, b});
        EXPECT_EQ(diff.status, 1) << diff.err;
        EXPECT_EQ(diff.out, difference) << a << " " << b;
    }
}

// check names a number out of its range, a list index outside its list and a box holding neither
// 0 nor 1 by the same name, with what the image built from the file stores instead; build
// --strict refuses the project, and the image plain build makes holds just that.
TEST_P(CommParamRows, CheckNamesAValueTheEditorRefusesAndWhatTheImageStores)
{
    const CommParamRow& row = GetParam();
    std::uint32_t refused = 2; // a box
    if (row.kind == CommParamKind::Number)
        refused = static_cast<std::uint32_t>(row.high) + 1;
    else if (row.kind == CommParamKind::List)
        refused = static_cast<std::uint32_t>(row.items.size());
    std::string folder;
    if (row.kind == CommParamKind::Box) {
        // The dialog holds a box as ticked or not: the file is written by hand.
        folder = project("Refused", CommParams{});
        const std::string element(row.element);
        std::string file = read_file(folder + "/ParGen.xml");
        const std::string written = "<" + element + ">" + std::to_string(row.default_value) + "</" + element + ">";
        ASSERT_NE(file.find(written), std::string::npos) << file;
        file.replace(file.find(written), written.size(), "<" + element + ">2</" + element + ">");
        write_file(folder + "/ParGen.xml", file);
    } else {
        folder = project("Refused", with_value(row, refused));
    }
    const std::uint32_t stored = row.width == 1 ? refused & 0xFFu : refused & 0xFFFFu;

    const ProgramRun check = brevolt_image({"check", folder});
    EXPECT_EQ(check.status, 1) << check.err;
    std::string said;
    switch (row.kind) {
    case CommParamKind::Number:
        said = " is not between " + std::to_string(row.low) + " and " + std::to_string(row.high)
            + (stored != refused ? ": the image stores " + std::to_string(stored) : "");
        break;
    case CommParamKind::List:
        said = " is no index of its list (0 to " + std::to_string(row.items.size() - 1)
            + "): the editor shows the default, " + std::string(row.items[static_cast<std::size_t>(row.default_value)])
            + "; the image stores " + std::to_string(stored) + ", which selects no item";
        break;
    case CommParamKind::Box:
        said = " is not 0 or 1: the image stores 2, and the dialog shows the box unticked and saves it as no (0)";
        break;
    }
    EXPECT_EQ(check.out,
              folder + "/ParGen.xml: " + std::string(row.name) + " \"" + std::to_string(refused) + "\"" + said + "\n");

    const ProgramRun strict = brevolt_image({"build", "--strict", folder});
    EXPECT_EQ(strict.status, 1);
    EXPECT_FALSE(std::filesystem::exists(folder + "/bin/bank.bin"));
    const ProgramRun build = brevolt_image({"build", folder});
    EXPECT_EQ(build.status, 0) << build.err;
    EXPECT_EQ(field_in(read_file(folder + "/bin/bank.bin"), row), stored);
}

INSTANTIATE_TEST_SUITE_P(EveryRow, CommParamRows, testing::ValuesIn(Comm_Param_Table),
                         [](const testing::TestParamInfo<CommParamRow>& info) {
                             return std::string(info.param.element);
                         });

} // namespace
