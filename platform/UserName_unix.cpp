#include "UserName.h"

#include "AccountDatabase.h"
#include "Errors.h"

#include <cerrno>
#include <optional>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace quillane {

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

}  // namespace quillane
