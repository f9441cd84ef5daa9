#pragma once
// Disks that refuse a save, for tables of failure cases. Each arrangement
// returns what holds the fault in place while it lives; where this machine
// cannot arrange it, it sets `skip` to the reason, for GTEST_SKIP.

#include <memory>
#include <string>

namespace quillane::test {

/// `hostPath`, a file or a folder, unwritable for this process (see
/// WriteProtection).
std::shared_ptr<void> Protect(const std::string& hostPath, std::string& skip);

/// A small file system mounted over `hostFolder` (which needs the right to
/// mount, as root has), holding only the file `keptName` with `keptBytes` and
/// filled to the last byte; unmounted when it goes.
std::shared_ptr<void> FullDisk(const std::string& hostFolder, const std::string& keptName,
                               const std::string& keptBytes, std::string& skip);

}  // namespace quillane::test
