#include "TextFileStream.h"

#include "Errors.h"
#include "Paths.h"

#include <cerrno>

#include <share.h>
#include <stdlib.h>

namespace quillane {

// Other programs may read the file while it is open, but not write it. Windows
// itself answers a missing folder with kPathNotFound and a folder opened as a
// file with kAccessDenied.
std::FILE* OpenFileStream(const String& path, bool writing)
{
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");
    ClearStreamFailure();
    const String rooted = RootedPath(path);
    std::FILE* file = _wfsopen(reinterpret_cast<const wchar_t*>(rooted.c_str()), writing ? L"wb" : L"rb", _SH_DENYWR);
    if (!file) throw EInOutError(StreamFailureCode());
    return file;
}

void ClearStreamFailure()
{
    errno = 0;
    _doserrno = 0;
}

// The run-time library keeps the system's own code of a failed call in
// _doserrno; failures of its own (too many streams) only set errno.
int StreamFailureCode()
{
    return _doserrno != 0 ? static_cast<int>(_doserrno) : WindowsCodeFromErrno(errno);
}

int StreamWriteFailureCode(int)
{
    return _doserrno != 0 ? static_cast<int>(_doserrno) : kDiskFull;
}

}  // namespace quillane
