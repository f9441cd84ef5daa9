/*
 * Calls the bound lookup with a heap buffer sized from sysconf's hint (16384 bytes when it gives
 * none), doubling it after each ERANGE until 1 MiB.
 */
#include "AccountDatabase.h"

#include <cerrno>
#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace quillane {

int LookUpAccount(const AccountLookup& lookup, const std::function<void(const passwd* found)>& use)
{
    long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? static_cast<size_t>(hint) : 16384);
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        int rc = lookup(&entry, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // A nonzero code hands use null even if the lookup filled found.
        use(rc == 0 ? found : nullptr);
        return rc;
    }
}

}  // namespace quillane
