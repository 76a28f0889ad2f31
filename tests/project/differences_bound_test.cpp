/*
 * Checks differences_json_bound, which gives a size from the project image, the section's entry
 * count and the side names alone. No device of up to that many entries may exceed that size once
 * differences_json writes its differences. Each case compares a project against one device image.
 * For the devices that differ most, the bound must also lie within a quarter of the written size.
 */
#include "project/config_diff.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The most entries the converter's configuration section holds.
constexpr std::size_t Section_Entries = (16384 - 12) / 3;

// The names are written into the JSON, so the bound is computed with the same ones.
const ConfigSideNames Names{"the project", "the device"};

// Fields left unset keep BankParams' defaults; the cases set these against odd_params() so the
// parameters differ.
BankParams some_params()
{
    BankParams p;
    p.CANopen_ID = 42;
    p.CANopen_Baud = 7;
    p.CANopen_SDO_TO = 50000;
    p.Serial_Par = 2;
    return p;
}

// Values the editors would never store: the most digits, or outside their lists.
BankParams odd_params()
{
    BankParams p;
    p.CANopen_ID = 200;
    p.CANopen_Baud = 250;
    p.CANopen_Set_Ope = 9;
    p.CANopen_Set_Ope_Net = 100;
    p.CANopen_Delay = 255;
    p.CANopen_SDO_TO = 65535;
    p.Serial_Serial = 7;
    p.Serial_Baud = 199;
    p.Serial_Par = 128;
    return p;
}

// Fills each table with copies of one entry; the default {0x181, 8} differs from Widest in both
// fields.
BankImageContents image(std::size_t receive, std::size_t transmit, std::optional<BankParams> params,
                        BankEntry entry = {0x181, 8})
{
    BankImageContents c;
    c.receive.assign(receive, entry);
    c.transmit.assign(transmit, entry);
    c.params = params;
    return c;
}

struct BoundCase {
    const char* name;
    BankImageContents project;
    BankImageContents device; // at most Section_Entries entries
    bool differs_most; // no device of the section's size differs more from this project
    friend void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.name; }
};

class DifferencesBound : public ::testing::TestWithParam<BoundCase> {};

TEST_P(DifferencesBound, HoldsWhatAnyDeviceCanDiffer)
{
    const BoundCase& c = GetParam();
    // The project is side A and the device side B, neither with mnemonics.
    const std::string written
        = differences_json(compare_configurations({c.project, {}, {}}, {c.device, {}, {}}, Names));
    const std::size_t bound = differences_json_bound(c.project, Section_Entries, Names);
    // The bound is computed without the device, so it must cover whichever device is compared.
    EXPECT_GE(bound, written.size());
    // Room a disk must give: the device that differs most from its project takes most of it.
    if (c.differs_most) {
        // Integer arithmetic: for 10000 bytes written, the bound may be at most 12500.
        EXPECT_LE(bound, written.size() * 5 / 4);
    }
}

// The most digits these two fields hold in the cases, so each row prints as long as it can.
const BankEntry Widest{0xFFFF, 255};

// Section_Entries is (16384 - 12) / 3 = 5457, so the half tables hold 2728 rows each, and 3000 +
// 2457 rows fill the section exactly.
INSTANTIATE_TEST_SUITE_P(
    Devices, DifferencesBound,
    ::testing::Values(BoundCase{"full_receive_table_against_a_small_project", image(2, 1, some_params()),
                                image(Section_Entries, 0, std::nullopt, Widest), true},
                      BoundCase{"full_transmit_table_against_a_small_project", image(2, 1, some_params()),
                                image(0, Section_Entries, odd_params(), Widest), true},
                      BoundCase{"both_tables_half_full", image(0, 0, std::nullopt),
                                image(Section_Entries / 2, Section_Entries / 2, odd_params(), Widest), false},
                      // Every row changed in both fields, and each parameter.
                      BoundCase{"a_full_project_changed_everywhere",
                                image(Section_Entries, 0, odd_params(), {0xFFFE, 254}),
                                image(Section_Entries, 0, some_params(), Widest), false},
                      BoundCase{"a_full_project_against_an_empty_device", image(3000, 2457, odd_params(), Widest),
                                image(0, 0, std::nullopt), false},
                      BoundCase{"a_full_project_against_a_full_device_of_the_other_table",
                                image(Section_Entries, 0, odd_params()),
                                image(0, Section_Entries, std::nullopt, Widest), true}),
    [](const ::testing::TestParamInfo<BoundCase>& info) { return std::string(info.param.name); });

} // namespace
