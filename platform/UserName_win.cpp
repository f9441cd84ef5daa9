#include "UserName.h"

#include "Errors.h"

#include <windows.h>

namespace quillane {

namespace {

// The system's text for a code, without the line end and final stop
// FormatMessageW appends, as the run-time library's SysErrorMessage gives it.
String SystemErrorText(DWORD code)
{
    wchar_t buffer[1024];
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                             nullptr, code, 0, buffer, static_cast<DWORD>(std::size(buffer)), nullptr);
    while (n > 0 && (buffer[n - 1] <= L' ' || buffer[n - 1] == L'.')) --n;
    return String(reinterpret_cast<const char16_t*>(buffer), n);
}

}  // namespace

String WUserName()
{
    wchar_t buffer[1024];
    DWORD length = static_cast<DWORD>(std::size(buffer));
    if (!GetUserNameW(buffer, &length)) {
        DWORD code = GetLastError();
        throw EOSError(code, SystemErrorText(code));
    }
    // The reported length counts the terminating null.
    return String(reinterpret_cast<const char16_t*>(buffer), length > 0 ? length - 1 : 0);
}

}  // namespace quillane
