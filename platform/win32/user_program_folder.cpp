/*
 * Finds the folder where the tool keeps a user's projects: a fixed-name subfolder of the user's
 * Documents known folder. When Windows gives no such folder, the result is an empty path with a
 * message that tells the user to name one with --program-folder. user_program_folder_words names
 * the same place in words.
 */
#include "platform/user_program_folder.h"

#include "platform/app_dir.h"
#include "platform/win32/wide_text.h"

#include <cstdio>

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

UserProgramFolder user_program_folder()
{
    // The known folder, not %USERPROFILE%\Documents: a user's Documents may have been moved
    // (another drive, a synchronised folder).
    PWSTR documents = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, &documents);
    if (FAILED(result) || !documents) {
        // The output pointer is freed even on failure; a null one is allowed.
        CoTaskMemFree(documents);
        char code[16];
        // The HRESULT is shown as eight hex digits.
        std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
        return {{},
                std::string("Windows names no Documents folder for this user (error ") + code
                    + "), so the tool has no folder of the user's own to keep its projects in: start it "
                      "with --program-folder naming a folder you may write"};
    }
    const std::string folder = utf8_from_wide(documents);
    CoTaskMemFree(documents);
    return {join_path(folder, "Brevolt UP73914"), {}};
}

const char* user_program_folder_words() { return "Brevolt UP73914 in the user's Documents folder"; }
