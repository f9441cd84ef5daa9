#include "UserName.h"

#include "Errors.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <vector>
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
    long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? static_cast<size_t>(hint) : 16384);
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        int rc = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc == 0 && found && found->pw_name) return Utf8ToString(found->pw_name);
        // No entry for the account is reported with rc 0; give it a code all the same.
        int code = rc != 0 ? rc : ENOENT;
        throw EOSError(static_cast<unsigned>(code),
                       Utf8ToString(std::error_code(code, std::generic_category()).message()));
    }
}

#endif

}  // namespace quillane
