/*
 * Turns how the updater ended into the warning shown after an unfinished run, or nothing for an
 * exit code of 0.
 */
#include "configurator/wizard/updater_end.h"

std::optional<std::string> unfinished_update_message(const ProgramExit& exit, const UpdateChoices& choices)
{
    if (!exit.signalled && exit.code == 0)
        return std::nullopt;
    std::string text = std::string("Error! Ser_73914_Update ended ") + (exit.signalled ? "by " : "with ")
        + program_exit_text(exit) + " without finishing the update.";
    // Only the write boxes choose the wording. When neither CB_Firm nor CB_Proj is ticked, nothing
    // was being written, and the device warning is left out.
    const char* cut = choices.CB_Firm && choices.CB_Proj ? "a cut firmware or configuration"
        : choices.CB_Firm                                ? "a cut firmware"
        : choices.CB_Proj                                ? "a cut configuration"
                                                         : nullptr;
    if (cut)
        text += std::string(" The device may hold ") + cut
            + ": keep it in boot mode and run the update again before using the device.";
    return text;
}
