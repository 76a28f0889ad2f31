#include "project/comm_params.h"

#include "platform/int_text.h"

std::optional<std::string> Controllo_Dati(const CommParams& params)
{
    const std::int32_t id = int_text_or(params.CANopen_ID, -1);
    if (id < Min_CANopen_ID || id > Max_CANopen_ID)
        return "Error CANopen!! ID Device must be between 1 and 127";
    const std::int32_t delay = int_text_or(params.CANopen_Delay, -1);
    if (delay < 0 || delay > Max_CANopen_Delay)
        return "Error CANopen!! Delay must be between 0 and 255";
    const std::int32_t timeout = int_text_or(params.CANopen_SDO_TO, -1);
    if (timeout < 0 || timeout > Max_CANopen_SDO_TO)
        return "Error CANopen!! SDO Timeout must be between 0 and 50000";
    return std::nullopt;
}
