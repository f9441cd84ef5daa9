// Starts Quillane.exe as a shortcut set to "Maximized" or "Minimized" does:
// CreateProcessW with STARTF_USESHOWWINDOW and the show command, then finds
// the program's main window and checks how it first showed.
//
//   show_command_probe 3 PROGRAM.exe   SW_SHOWMAXIMIZED: the window is zoomed
//   show_command_probe 7 PROGRAM.exe   SW_SHOWMINNOACTIVE: the window is iconic
//                                      and the probe's own window, in the
//                                      foreground before, is still there
//
// Exit status 0 when the window showed as asked, 1 when not, 2 on a wrong
// call or when the program or its window could not be had. Run it on a display
// with a window manager: without one Wine maximizes and minimizes nothing.
// The program runs in a fresh temporary folder and is ended afterwards
// without being closed, so it stores no window position.

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

struct Search {
    DWORD processId = 0;
    HWND found = nullptr;
};

// The main window: the program's visible top-level window captioned
// "Quillane" that is no dialog box (the program's message boxes, class
// "#32770", carry the same caption). Its size tells nothing: a window that
// first showed minimized has the icon's rectangle as its own and as its
// restored one.
BOOL CALLBACK TakeMainWindow(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<Search*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t caption[64] = {};
    GetWindowTextW(window, caption, 64);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    if (owner == search->processId && IsWindowVisible(window) && std::wcscmp(caption, L"Quillane") == 0 &&
        std::wcscmp(className, L"#32770") != 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Handles what arrives for the probe's own window while it waits.
void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Waits for `condition`, handling messages meanwhile; false when it did not
// come within `seconds`, a bound for a program that hangs, not a pace.
template <class Condition>
bool WaitFor(Condition condition, int seconds)
{
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
    while (!condition()) {
        if (GetTickCount64() > end) return false;
        Pump();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return true;
}

// A plain window of the probe's own, shown and active: what the user was
// working in when the program was started minimized.
HWND ForegroundWindowOfOurOwn()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"QuillaneShowCommandProbe";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Probe in front", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  40, 40, 320, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!window) return nullptr;
    SetForegroundWindow(window);
    if (!WaitFor([window] { return GetForegroundWindow() == window; }, 30)) return nullptr;
    return window;
}

int Fail(const char* what)
{
    std::fprintf(stderr, "show_command_probe: %s\n", what);
    std::fflush(stderr);
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3 || (std::wcscmp(argv[1], L"3") != 0 && std::wcscmp(argv[1], L"7") != 0))
        return Fail("usage: show_command_probe 3|7 PROGRAM.exe");
    const WORD command = static_cast<WORD>(std::wcstol(argv[1], nullptr, 10));

    HWND front = nullptr;
    if (command == SW_SHOWMINNOACTIVE) {
        front = ForegroundWindowOfOurOwn();
        if (!front) return Fail("the probe's own window did not come to the foreground");
    }

    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"quillane-show-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = command;
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + std::wstring(argv[2]) + L"\"";
    if (!CreateProcessW(argv[2], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &process))
        return Fail("the program could not be started");
    CloseHandle(process.hThread);

    Search search;
    search.processId = process.dwProcessId;
    const bool shown = WaitFor(
        [&search] {
            search.found = nullptr;
            EnumWindows(&TakeMainWindow, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        120);

    int status = 2;
    if (!shown) {
        Fail("the main window did not show");
    } else if (command == SW_SHOWMAXIMIZED) {
        // The window manager takes the request after the window has mapped.
        const bool zoomed = WaitFor([&search] { return IsZoomed(search.found) != FALSE; }, 30);
        std::printf("show_command_probe: SW_SHOWMAXIMIZED: IsZoomed %d\n", zoomed ? 1 : 0);
        status = zoomed ? 0 : 1;
    } else {
        const bool iconic = WaitFor([&search] { return IsIconic(search.found) != FALSE; }, 30);
        const HWND foreground = GetForegroundWindow();
        std::printf("show_command_probe: SW_SHOWMINNOACTIVE: IsIconic %d, the probe's window in front %d\n",
                    iconic ? 1 : 0, foreground == front ? 1 : 0);
        status = iconic && foreground == front ? 0 : 1;
    }
    std::fflush(stdout);

    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    if (front) DestroyWindow(front);
    RemoveDirectoryW(folder.c_str());
    return status;
}
