/*
 * Turns errno failures on host paths into EInOutError, telling a missing file from a missing
 * folder by checking the parent folder.
 */
#include "HostErrno.h"

#include "Errors.h"
#include "Paths.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace quillane {

bool HostParentExists(const std::string& hostPath)
{
    std::error_code ec;
    // The error_code overload makes a failed check give false instead of throwing.
    return std::filesystem::is_directory(HostParent(hostPath), ec);
}

void RaiseForHostErrno(int err, const std::string& hostPath)
{
    throw EInOutError(WindowsCodeFromErrno(err, err == ENOENT && !HostParentExists(hostPath)));
}

}  // namespace quillane
