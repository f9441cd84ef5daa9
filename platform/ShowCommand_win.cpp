/*
 * Reads the show command from the process's start-up information and maps it to ShowCommand.
 */
#include "ShowCommand.h"

#include <windows.h>

namespace quillane {

ShowCommand StartupShowCommand()
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    GetStartupInfoW(&startup);
    // Without STARTF_USESHOWWINDOW, wShowWindow carries no meaning.
    if (!(startup.dwFlags & STARTF_USESHOWWINDOW)) return ShowCommand::Normal;
    switch (startup.wShowWindow) {
    case SW_SHOWMAXIMIZED: return ShowCommand::Maximized;
    case SW_SHOWMINNOACTIVE: return ShowCommand::MinimizedWithoutActivating;
    default: return ShowCommand::Normal;
    }
}

}  // namespace quillane
