/*
 * Checks that Controllo_Dati reads the node ID, delay and SDO time-out text of a CommParams in
 * that order. It returns the message of the first field that fails its range, or nullopt when all
 * three pass. Each CheckCase sets those three strings and gives the expected result.
 */
#include "project/comm_params.h"

#include <gtest/gtest.h>

namespace {

// The test compares whole strings, so these must match the function's messages character for
// character.
const std::string Id_Message = "Error CANopen!! ID Device must be between 1 and 127";
const std::string Delay_Message = "Error CANopen!! Delay must be between 0 and 255";
const std::string Timeout_Message = "Error CANopen!! SDO Timeout must be between 0 and 50000";

// The fields are strings because CommParams holds them as text that the check must parse; message
// is nullopt when every field is accepted.
struct CheckCase {
    std::string id;
    std::string delay;
    std::string timeout;
    std::optional<std::string> message;
};

// gtest finds this through argument lookup and uses it to print a failing case's three inputs.
void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << "id '" << c.id << "', delay '" << c.delay << "', timeout '" << c.timeout << "'";
}

class ControlloDati : public testing::TestWithParam<CheckCase> {};

TEST_P(ControlloDati, GivesTheFirstFailingEditsMessage)
{
    // Only the three checked fields are set; the nullopt cases show that the defaults of the other
    // fields raise no message.
    CommParams params;
    params.CANopen_ID = GetParam().id;
    params.CANopen_Delay = GetParam().delay;
    params.CANopen_SDO_TO = GetParam().timeout;
    // EXPECT_EQ compares optionals, so a message where none is expected fails as well as a missing
    // or different one.
    EXPECT_EQ(Controllo_Dati(params), GetParam().message);
}

// Leading blanks and a plus sign pass but a trailing blank fails (' 127' passes, '10 ' does not).
// '0x7F' and '$7F' are both 127, while '0x80' is 128 and out of range, and a bare '0x' is no
// number.
INSTANTIATE_TEST_SUITE_P(Edits, ControlloDati,
                         testing::Values(
                             // node number: any form of the integer text rule, 1 to 127
                             CheckCase{"10", "0", "10000", std::nullopt}, CheckCase{"1", "0", "0", std::nullopt},
                             CheckCase{"127", "0", "0", std::nullopt}, CheckCase{"0x7F", "0", "0", std::nullopt},
                             CheckCase{"$7F", "0", "0", std::nullopt}, CheckCase{" 127", "0", "0", std::nullopt},
                             CheckCase{"+5", "0", "0", std::nullopt}, CheckCase{"128", "0", "0", Id_Message},
                             CheckCase{"0", "0", "0", Id_Message}, CheckCase{"10 ", "0", "0", Id_Message},
                             CheckCase{"", "0", "0", Id_Message}, CheckCase{"ten", "0", "0", Id_Message},
                             CheckCase{"0x", "0", "0", Id_Message}, CheckCase{"0x80", "0", "0", Id_Message},
                             // delay: 0 to 255
                             CheckCase{"10", "255", "0", std::nullopt}, CheckCase{"10", "$FF", "0", std::nullopt},
                             CheckCase{"10", "256", "0", Delay_Message}, CheckCase{"10", "-1", "0", Delay_Message},
                             CheckCase{"10", "", "0", Delay_Message},
                             // SDO time-out: 0 to 50000
                             CheckCase{"10", "0", "50000", std::nullopt}, CheckCase{"10", "0", "0xC350", std::nullopt},
                             CheckCase{"10", "0", "50001", Timeout_Message}, CheckCase{"10", "0", "", Timeout_Message},
                             // only the first failure is reported, in the order ID, delay, time-out
                             CheckCase{"200", "300", "60000", Id_Message},
                             CheckCase{"10", "300", "60000", Delay_Message}));

} // namespace
