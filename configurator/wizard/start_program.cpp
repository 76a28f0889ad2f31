/*
 * Splits the parameter text into an argument list and passes everything else unchanged to
 * start_program_and_wait.
 */
#include "configurator/wizard/start_program.h"

#include "platform/command_line.h"

ProgramWait Start_Program(const std::string& NomeSW, const std::string& Parameter, bool tipo,
                          std::chrono::milliseconds bound, const std::function<void()>& between_steps, int* start_error,
                          ProgramExit* exit)
{
    return start_program_and_wait(NomeSW, split_command_line(Parameter), tipo, bound, between_steps, start_error, exit);
}
