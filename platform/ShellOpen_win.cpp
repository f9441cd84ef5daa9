/*
 * Opens a path with the shell after RootedPath has applied the roots in force.
 */
#include "ShellOpen.h"

#include "Paths.h"

#include <windows.h>
#include <shellapi.h>

namespace quillane {

void ShellOpen(const String& path)
{
    const String rooted = RootedPath(path);
    if (const auto& opener = ShellOpenerForTesting()) {
        opener(StringToUtf8(rooted));
        return;
    }
    // The returned value is ignored, so a failure goes unreported.
    ShellExecuteW(nullptr, L"open", reinterpret_cast<const wchar_t*>(rooted.c_str()), L"", nullptr, SW_SHOW);
}

}  // namespace quillane
