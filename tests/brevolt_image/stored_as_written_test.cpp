/*
 * Writes one project by hand for each case, then runs check, build --strict and plain build on it
 * and compares each result with the case. par_gen and rows produce the files. StoredCase holds
 * check's lines with the project folder stripped, the byte value plain build must store, and
 * whether it builds at all. build --strict must succeed exactly when check says nothing; otherwise
 * it must repeat each of check's lines on standard error. The image from plain build is then read
 * through the bank header's Param_Offset.
 */
#include "project/bank_image_format.h"
#include "project/comm_param_table.h"
#include "tests/brevolt_image/image_program.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

// What check says of a project whose files the image would not hold as written, what build
// --strict does with it, and what plain build stores: check's words about the image must be
// what the image holds.
namespace {

// A ParGen.xml by hand: every parameter's element with its default but those given (an empty
// text leaves the element out), then the extra elements.
std::string par_gen(const std::map<std::string, std::string>& texts, const std::string& extra = "")
{
    // Elements follow the table's order, each with its default unless the case gives a text.
    std::string file = "<Par_Gen>";
    for (const CommParamRow& row : Comm_Param_Table) {
        const std::string element(row.element);
        const auto given = texts.find(element);
        // An empty text is how a case removes an element, as for a missing or misspelt one.
        if (given != texts.end() && given->second.empty())
            continue;
        // Worked: par_gen({{"CANopen_ID", "5"}}, "<CANopen_ID>6</CANopen_ID>") writes 5 in the
        // table's place and 6 after the last element, so 5 is the first read.
        file += "<" + element + ">" + (given != texts.end() ? given->second : std::to_string(row.default_value)) + "</"
            + element + ">";
    }
    // Extra elements come last, inside the root.
    return file + extra + "</Par_Gen>";
}

std::string rows(std::size_t count)
{
    // From 0x181 on: the identifiers CANopen leaves to PDOs, so that no row is a finding of its own.
    std::string file = "<RPDO>";
    for (std::size_t i = 0; i < count; ++i)
        file += "<row COB-ID=\"" + std::to_string(0x181 + i) + "\" Dimension=\"1\" Mnemonic=\"\"/>";
    return file + "</RPDO>";
}

struct StoredCase {
    const char* name;
    std::string par_gen;
    std::string rpdos = {}; // empty: no file
    // check's lines, the folder left out of each.
    std::vector<std::string> said = {};
    // What plain build stores: a parameter's field, or the receive count; none when build fails.
    std::optional<std::pair<std::string, std::uint32_t>> field = {};
    // Compared with the one-byte count of receive rows in the image, as for a table longer than
    // that byte can count.
    std::optional<std::uint32_t> receive_count = {};
    // False when plain build must fail with status 1; then nothing is read.
    bool builds = true;
    friend void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }
};

// Reads the parameter's width bytes at Param_Offset plus its offset, lowest first: a two-byte
// field holding 0x70 then 0x11 reads as 0x1170, 4464.
std::uint32_t field_in(std::span<const std::uint8_t> image, const std::string& element)
{
    const CommParamRow& row = Comm_Param_Table[comm_param_index(element)];
    const std::size_t at = read_bank_header(image).Param_Offset + row.offset;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < row.width; ++i)
        value |= std::uint32_t{image[at + i]} << (8 * i);
    return value;
}

class StoredAsWritten : public testing::TestWithParam<StoredCase> {
protected:
    TempDir dir;
};

TEST_P(StoredAsWritten, CheckNamesWhatTheImageStoresAndStrictBuildRefusesIt)
{
    const StoredCase& c = GetParam();
    const std::string project = dir / "Line3";
    std::filesystem::create_directories(project);
    write_file(project + "/ParGen.xml", c.par_gen);
    // A case without RPDOs.xml writes only ParGen.xml.
    if (!c.rpdos.empty())
        write_file(project + "/RPDOs.xml", c.rpdos);

    // check runs on the folder alone, before any build, so its findings come from the files.
    const ProgramRun check = brevolt_image({"check", project});
    std::vector<std::string> lines;
    std::istringstream out(check.out);
    for (std::string line; std::getline(out, line);)
        lines.push_back(line.starts_with(project + "/") ? line.substr(project.size() + 1) : line);
    EXPECT_EQ(lines, c.said);
    // Status 1 exactly when check prints a line.
    EXPECT_EQ(check.status, c.said.empty() ? 0 : 1) << check.err;

    const ProgramRun strict = brevolt_image({"build", "--strict", project});
    const std::string bank = project + "/bin/bank.bin";
    if (c.said.empty()) {
        EXPECT_EQ(strict.status, 0) << strict.err;
        EXPECT_TRUE(std::filesystem::exists(bank));
        // The strict image is removed, so the image read below is the one plain build writes.
        std::filesystem::remove(bank);
    } else {
        EXPECT_EQ(strict.status, 1);
        // A refused project leaves no image behind.
        EXPECT_FALSE(std::filesystem::exists(bank));
        EXPECT_EQ(strict.out, "");
        for (const std::string& line : c.said) {
            // Strict build prints the same words on standard error, with the program's name and
            // the full path in front.
            EXPECT_NE(strict.err.find("brevolt-image: " + project + "/" + line + "\n"), std::string::npos)
                << line << " not in " << strict.err;
        }
    }

    // Plain build is as it was: it writes what it always wrote.
    const ProgramRun build = brevolt_image({"build", project});
    EXPECT_EQ(build.status, c.builds ? 0 : 1) << build.err;
    if (!c.builds)
        return;
    const std::string image = read_file(bank);
    // read_file gives the bytes as a string; the span views them unsigned for field_in and the
    // header.
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(image.data()), image.size());
    if (c.field) {
        // Only the one field a case names is compared.
        EXPECT_EQ(field_in(bytes, c.field->first), c.field->second);
    }
    if (c.receive_count) {
        // The count is one byte, so 300 rows give 300 - 256 = 44.
        EXPECT_EQ(bytes[read_bank_header(bytes).Param_Offset + bank_format::RPDO_Count_Offset], *c.receive_count);
    }
}

// The name check gives CANopen_Set_Ope.
const char* const Set_Ope = "Set Operational State at Start-Up";

// Worked cases: -1 in Parity stores 255, the low byte of -1; 70000 in SDO Timeout stores 70000 -
// 65536 = 4464. 12x and a missing element store the default. Of two CANopen_ID elements, 5 comes
// first and is stored. A name of 100 bytes is cut to 64 in the message. 0x181x is no number, so
// build fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredAsWritten,
    testing::Values(
        StoredCase{.name = "EveryElementAsWritten", .par_gen = par_gen({}), .rpdos = rows(3), .said = {}},
        StoredCase{.name = "AWordInACheckBox",
                   .par_gen = par_gen({{"CANopen_Set_Ope", "yes"}}),
                   .said = {"ParGen.xml: " + std::string(Set_Ope)
                            + " \"yes\" is not 0 or 1: the image stores no (0), and the dialog shows the box "
                              "unticked and saves it as no (0)"},
                   .field = std::pair{"CANopen_Set_Ope", 0u}},
        StoredCase{.name = "TrueInACheckBox",
                   .par_gen = par_gen({{"CANopen_Set_Ope", "true"}}),
                   .said = {"ParGen.xml: " + std::string(Set_Ope)
                            + " \"true\" is not 0 or 1: the image stores no (0), and the dialog shows the box "
                              "unticked and saves it as no (0)"},
                   .field = std::pair{"CANopen_Set_Ope", 0u}},
        // The builder reads " 1" as the number 1; the dialog ticks only "1".
        StoredCase{.name = "ABlankBeforeTheOneOfACheckBox",
                   .par_gen = par_gen({{"CANopen_Set_Ope_Net", " 1"}}),
                   .said = {"ParGen.xml: Network State at Start-Up \" 1\" is not 0 or 1: the image stores yes (1), "
                            "and the dialog shows the box unticked and saves it as no (0)"},
                   .field = std::pair{"CANopen_Set_Ope_Net", 1u}},
        StoredCase{.name = "AListIndexOutOfItsList",
                   .par_gen = par_gen({{"Serial_Baud", "9"}}),
                   .said = {"ParGen.xml: Serial bit rate \"9\" is no index of its list (0 to 7): the editor shows "
                            "the default, 115200; the image stores 9, which selects no item"},
                   .field = std::pair{"Serial_Baud", 9u}},
        StoredCase{.name = "ANegativeListIndex",
                   .par_gen = par_gen({{"Serial_Par", "-1"}}),
                   .said = {"ParGen.xml: Parity \"-1\" is no index of its list (0 to 2): the editor shows the "
                            "default, NONE; the image stores 255, which selects no item"},
                   .field = std::pair{"Serial_Par", 255u}},
        StoredCase{.name = "ANumberWithTextAfterIt",
                   .par_gen = par_gen({{"CANopen_ID", "12x"}}),
                   .said = {"ParGen.xml: ID Device \"12x\" is not between 1 and 127: the image stores the default, 10"},
                   .field = std::pair{"CANopen_ID", 10u}},
        StoredCase{.name = "ANumberOutOfItsField",
                   .par_gen = par_gen({{"CANopen_SDO_TO", "70000"}}),
                   .said = {"ParGen.xml: SDO Timeout \"70000\" is not between 0 and 50000: the image stores 4464"},
                   .field = std::pair{"CANopen_SDO_TO", 4464u}},
        StoredCase{.name = "AMisspeltElement",
                   .par_gen = par_gen({{"Serial_Serial", ""}}, "<Serial_Serail>1</Serial_Serail>"),
                   .said = {"ParGen.xml: <Serial_Serail> is no parameter (did you mean <Serial_Serial>?): it is not "
                            "read",
                            "ParGen.xml: Serial: <Serial_Serial> is missing: the image stores the default, RS232 (0)"},
                   .field = std::pair{"Serial_Serial", 0u}},
        StoredCase{.name = "AnUnknownElement",
                   .par_gen = par_gen({}, "<Comment>line 3</Comment>"),
                   .said = {"ParGen.xml: <Comment> is no parameter: it is not read"}},
        StoredCase{.name = "AnUnknownElementOfALongName",
                   .par_gen = par_gen({}, "<" + std::string(100, 'N') + "/>"),
                   .said = {"ParGen.xml: the element \"" + std::string(64, 'N')
                            + "\"... (100 bytes) is no parameter: it is not read"}},
        StoredCase{.name = "AMissingElement",
                   .par_gen = par_gen({{"CANopen_Delay", ""}}),
                   .said = {"ParGen.xml: Delay: <CANopen_Delay> is missing: the image stores the default, 0"},
                   .field = std::pair{"CANopen_Delay", 0u}},
        StoredCase{.name = "AnElementGivenTwice",
                   .par_gen = par_gen({{"CANopen_ID", "5"}}, "<CANopen_ID>6</CANopen_ID>"),
                   .said = {"ParGen.xml: <CANopen_ID> is given more than once: only the first is read"},
                   .field = std::pair{"CANopen_ID", 5u}},
        StoredCase{.name = "ATableTooLongForItsCount",
                   .par_gen = par_gen({}),
                   .rpdos = rows(300),
                   .said = {"RPDOs.xml:11: receive rows 11 to 300 lie beyond the editor's 10 rows: the image built "
                            "from the file holds them, but the editor neither shows them nor keeps them when the "
                            "table is saved",
                            "RPDOs.xml: the receive table has 300 entries, but the image counts them in one byte: it "
                            "stores 44 (300 modulo 256)"},
                   .receive_count = 44u},
        StoredCase{.name = "ACobIdWithTextAfterIt",
                   .par_gen = par_gen({}),
                   .rpdos = "<RPDO><row COB-ID=\"0x181x\" Dimension=\"1\" Mnemonic=\"\"/></RPDO>",
                   .said = {"RPDOs.xml:1: receive row 1: COB-ID \"0x181x\" is not between 0x000 and 0x7FF: it is no "
                            "number, so no image can be built"},
                   .builds = false}),
    [](const testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.name); });

} // namespace
