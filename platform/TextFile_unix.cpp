#include "TextFileStream.h"

#include "Errors.h"
#include "HostErrno.h"
#include "Paths.h"

#include <cerrno>

#include <sys/stat.h>

namespace quillane {

std::FILE* OpenFileStream(const String& path, bool writing)
{
    const std::string host = HostPath(path);
    if (writing) {
        // On a missing folder Windows answers "path not found", the run-time
        // library's "Invalid filename".
        if (!HostParentExists(host)) throw EInOutError(kPathNotFound);
        std::FILE* file = std::fopen(host.c_str(), "wb");
        if (!file) throw EInOutError(WindowsCodeFromErrno(errno, true));
        return file;
    }
    std::FILE* file = std::fopen(host.c_str(), "rb");
    if (!file) RaiseForHostErrno(errno, host);
    // fopen accepts a folder for reading; Windows refuses to open one as a file.
    struct stat st {};
    if (fstat(fileno(file), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(file);
        throw EInOutError(kAccessDenied);
    }
    return file;
}

void ClearStreamFailure()
{
    errno = 0;
}

int StreamFailureCode()
{
    return WindowsCodeFromErrno(errno);
}

// stdio leaves errno at the cause of a failed buffered write.
int StreamWriteFailureCode(int err)
{
    return err == 0 ? kDiskFull : WindowsCodeFromErrno(err);
}

}  // namespace quillane
