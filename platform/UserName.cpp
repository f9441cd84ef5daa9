#include "UserName.h"

#include "Errors.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "AccountDatabase.h"

#include <cerrno>
#include <optional>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#endif

namespace quillane {

#ifdef _WIN32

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

#else

String WUserName()
{
    std::optional<String> name;
    const int rc = LookUpAccount(
        [](passwd* entry, char* buffer, size_t size, passwd** found) { return getpwuid_r(geteuid(), entry, buffer, size, found); },
        [&](const passwd* found) {
            if (found && found->pw_name) name = Utf8ToString(found->pw_name);
        });
    if (rc == 0 && name) return *name;
    // No entry for the account is reported with rc 0; give it a code all the same.
    const int code = rc != 0 ? rc : ENOENT;
    throw EOSError(static_cast<unsigned>(code), Utf8ToString(std::error_code(code, std::generic_category()).message()));
}

#endif

}  // namespace quillane
