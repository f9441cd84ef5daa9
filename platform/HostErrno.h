#pragma once
// The failures of POSIX calls on host paths, as the Windows codes the program
// raises (Errors.h), for the sources outside Windows. Not for use outside
// platform/.

#include <string>

namespace quillane {

/// Whether the folder that would hold the entry a host path names exists
/// (HostParent's folder).
bool HostParentExists(const std::string& hostPath);

/// The EInOutError of a failed call on a host path with errno `err`: a
/// missing entry (ENOENT) is kPathNotFound when the folder that should hold
/// it is missing too, else kFileNotFound.
[[noreturn]] void RaiseForHostErrno(int err, const std::string& hostPath);

}  // namespace quillane
