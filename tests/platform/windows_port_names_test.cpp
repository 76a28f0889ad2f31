// The names Windows users give one COM port: in any case, with or without the device
// namespace's \\.\ (which COM10 and above need in the system's own calls).

#include "platform/port_info.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct PortNameCase {
    const char* name;
    std::string port;
    std::string key;
    friend void PrintTo(const PortNameCase& c, std::ostream* os) { *os << c.name; }
};

class WindowsPortNames : public ::testing::TestWithParam<PortNameCase> {};

TEST_P(WindowsPortNames, NameOnePortByOneKey) { EXPECT_EQ(port_key(GetParam().port), GetParam().key); }

INSTANTIATE_TEST_SUITE_P(Names, WindowsPortNames,
                         ::testing::Values(PortNameCase{"capitals", "COM5", "COM5"},
                                           PortNameCase{"small_letters", "com5", "COM5"},
                                           PortNameCase{"mixed", "Com5", "COM5"},
                                           PortNameCase{"device_namespace", "\\\\.\\COM5", "COM5"},
                                           PortNameCase{"device_namespace_small", "\\\\.\\com5", "COM5"},
                                           PortNameCase{"two_digits_stay_apart", "com15", "COM15"},
                                           PortNameCase{"another_driver", "\\\\.\\cnca0", "CNCA0"},
                                           // A path is a file's, compared as it is written.
                                           PortNameCase{"path", "C:\\ports\\com5", "C:\\ports\\com5"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
