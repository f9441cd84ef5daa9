#pragma once
// Opening a folder in the file manager or a file with its associated program.

#include "Text.h"

#include <functional>
#include <string>

namespace quillane {

/// Asks the desktop to open the path (Windows form). On Windows: ShellExecuteW
/// with no owner window, the verb "open", "" as parameters, no working folder
/// and SW_SHOW. Elsewhere: the desktop's own opener (xdg-open) for the absolute
/// host path, handed over as one argument, never through a command
/// interpreter. Returns at once; the result is not reported.
void ShellOpen(const String& path);

/// While set, ShellOpen hands the absolute host path to `opener` instead of
/// starting the desktop's opener (on Windows: instead of ShellExecuteW, the
/// path ShellExecuteW would get, RootedPath's, as UTF-8). An empty function
/// restores the real behaviour.
void SetShellOpenerForTesting(std::function<void(const std::string& hostPath)> opener);

/// The opener SetShellOpenerForTesting set last, empty when none: what
/// ShellOpen consults before it starts the real one.
const std::function<void(const std::string& hostPath)>& ShellOpenerForTesting();

}  // namespace quillane
