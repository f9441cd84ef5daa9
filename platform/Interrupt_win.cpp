#include "Interrupt.h"

#include <atomic>

#include <windows.h>

namespace quillane {

namespace {

// The console calls its handlers without a context pointer.
std::atomic<InterruptHandler> g_handler{nullptr};

constexpr int kInterruptStatus = 130;

// The console runs this in a thread of its own. Ctrl+Break is taken as Ctrl+C:
// a console sends it where Ctrl+C is disabled, and scripts send it to a group.
BOOL WINAPI OnConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        if (InterruptHandler handler = g_handler.load()) {
            handler(kInterruptStatus);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

}  // namespace

void CallOnInterrupt(InterruptHandler handler)
{
    g_handler = handler;
    SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);
}

}  // namespace quillane
