#pragma once
// The account database of a host other than Windows, read with the
// reentrant getpwnam_r / getpwuid_r calls (AccountDatabase_unix.cpp, built
// outside Windows only).

#include <cstddef>
#include <functional>

struct passwd;

namespace quillane {

/// One reentrant lookup with its key bound, e.g. getpwuid_r(uid, ...).
using AccountLookup = std::function<int(passwd* entry, char* buffer, std::size_t size, passwd** found)>;

/// Runs `lookup` with a buffer that grows while the call reports it too small
/// (ERANGE), up to 1 MiB, and hands the entry found (null when there is none)
/// to `use` while the buffer it points into lives. Returns the call's code: 0
/// also when no entry was found.
int LookUpAccount(const AccountLookup& lookup, const std::function<void(const passwd* found)>& use);

}  // namespace quillane
