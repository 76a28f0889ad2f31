/*
 * Reads the tool's command line into a ToolArguments and keeps the text that --help prints.
 * Arguments are read left to right. --help or --version returns at once and ignores the rest. Each
 * folder option clears the other, so the later one counts, and any other argument stops reading
 * with an error.
 */
#include "configurator/workspace/tool_arguments.h"
#include "platform/app_dir.h"
#include "platform/user_program_folder.h"

ToolArguments read_tool_arguments(const std::vector<std::string>& args)
{
    ToolArguments result;
    // Returns a copy of result with the action and error set, so each caller can return it
    // directly; fields set by earlier arguments stay as they were.
    const auto wrong = [&result](std::string error) {
        result.action = ToolArguments::Action::wrong;
        result.error = std::move(error);
        return result;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            result.action = ToolArguments::Action::help;
            return result;
        }
        if (a == "--version") {
            result.action = ToolArguments::Action::version;
            return result;
        }
        if (a == "--program-folder") {
            // An empty folder is refused like a missing one, since an empty program_folder means
            // no folder was given.
            if (i + 1 >= args.size() || args[i + 1].empty())
                return wrong("--program-folder needs a folder");
            // Trailing separators are dropped, and ++i consumes the folder so it is not read as
            // the next argument.
            result.program_folder = without_trailing_separators(args[++i]);
            result.user_program_folder = false;
            continue;
        }
        if (a == "--user-program-folder") {
            result.user_program_folder = true;
            result.program_folder.clear();
            continue;
        }
        return wrong("unknown argument '" + a + "'");
    }
    return result;
}

const std::string& tool_usage()
{
    // Built on the first call only; every later call returns the same text, the user folder words
    // included.
    static const std::string usage
        = std::string("Usage: BrevoltC2Ser [--program-folder FOLDER | --user-program-folder]\n"
                      "  or:  BrevoltC2Ser --help | --version\n"
                      "\n"
                      "The KX73914 configuration tool: projects, communication parameters, PDO tables and\n"
                      "\"Update Device\". It keeps MASTER (the firmware file sim73914.sim), PROJECTS (one\n"
                      "folder per project) and the settings file Brevolt.xml in its program folder: the\n"
                      "folder of the program itself, where the updater Ser_73914_Update lies too, or FOLDER.\n"
                      "--user-program-folder takes a program folder of the user's own, made when missing,\n"
                      "and the updater beside the program; the installed tool is started so. That folder\n"
                      "is ")
        + user_program_folder_words()
        + ".\n"
          "\n"
          "On Linux serial ports belong to the group dialout: without it the wizard lists the\n"
          "port but cannot open it. Join it once with\n"
          "  sudo usermod -aG dialout \"$USER\"\n"
          "and log in again.\n";
    return usage;
}
