#include "TextFile.h"

#include "Errors.h"
#include "Paths.h"

#include <cerrno>

#ifdef _WIN32
#include <share.h>
#include <stdlib.h>
#else
#include <sys/stat.h>
#endif

namespace quillane {

namespace {

// Codes the run-time library gives for misuse of a text file.
constexpr int kFileNotOpen = 103;
constexpr int kNotOpenForInput = 104;
constexpr int kNotOpenForOutput = 105;
constexpr int kDiskFull = 101;

// Forgets the cause of an earlier failure, so that the next one's can be read.
void ClearFailureCause()
{
    errno = 0;
#ifdef _WIN32
    _doserrno = 0;
#endif
}

#ifdef _WIN32

// The run-time library keeps the system's own code of a failed call in
// _doserrno; failures of its own (too many streams) only set errno.
int FailureCode()
{
    return _doserrno != 0 ? static_cast<int>(_doserrno) : WindowsCodeFromErrno(errno);
}

// A write that came up short without a system error is the classic "Disk full".
int WriteFailureCode(int)
{
    return _doserrno != 0 ? static_cast<int>(_doserrno) : kDiskFull;
}

// Other programs may read the file while it is open, but not write it. Windows
// itself answers a missing folder with 3 and a folder opened as a file with 5.
std::FILE* OpenShared(const String& path, const wchar_t* mode)
{
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");
    ClearFailureCause();
    const String rooted = RootedPath(path);
    return _wfsopen(reinterpret_cast<const wchar_t*>(rooted.c_str()), mode, _SH_DENYWR);
}

#else

int FailureCode()
{
    return WindowsCodeFromErrno(errno);
}

bool ParentFolderExists(const std::string& host)
{
    struct stat st {};
    return stat(HostParent(host).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A failed buffered write: stdio leaves errno at the cause; a write that came
// up short without one is the classic "Disk full".
int WriteFailureCode(int err)
{
    return err == 0 ? kDiskFull : WindowsCodeFromErrno(err);
}

#endif

}  // namespace

TextFile::TextFile(String path) : m_path(std::move(path)) {}

TextFile::~TextFile()
{
    if (m_file) std::fclose(m_file);
}

void TextFile::Rewrite()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
#ifdef _WIN32
    m_file = OpenShared(m_path, L"wb");
    if (!m_file) throw EInOutError(FailureCode());
#else
    std::string host = HostPath(m_path);
    // On a missing folder Windows answers "path not found", the run-time
    // library's "Invalid filename".
    if (!ParentFolderExists(host)) throw EInOutError(3);
    m_file = std::fopen(host.c_str(), "wb");
    if (!m_file) throw EInOutError(WindowsCodeFromErrno(errno, true));
#endif
    m_writing = true;
}

void TextFile::Reset()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
#ifdef _WIN32
    std::FILE* file = OpenShared(m_path, L"rb");
    if (!file) throw EInOutError(FailureCode());
#else
    std::string host = HostPath(m_path);
    std::FILE* file = std::fopen(host.c_str(), "rb");
    if (!file) throw EInOutError(WindowsCodeFromErrno(errno, errno == ENOENT && !ParentFolderExists(host)));
    // fopen accepts a folder for reading; Windows refuses to open one as a file.
    struct stat st {};
    if (fstat(fileno(file), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(file);
        throw EInOutError(5);
    }
#endif
    m_file = file;
    m_writing = false;
}

void TextFile::WriteLine(StringView text)
{
    if (!m_file) throw EInOutError(kFileNotOpen);
    if (!m_writing) throw EInOutError(kNotOpenForOutput);
    std::string bytes;
    bytes.reserve(text.size() + 2);
    for (char16_t c : text) bytes.push_back(static_cast<char>(c & 0xFF));
    bytes += "\r\n";
    ClearFailureCause();
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) throw EInOutError(WriteFailureCode(errno));
}

String TextFile::ReadLine()
{
    if (!m_file) throw EInOutError(kFileNotOpen);
    if (m_writing) throw EInOutError(kNotOpenForInput);
    String line;
    ClearFailureCause();
    for (;;) {
        int c = std::fgetc(m_file);
        if (c == EOF) {
            if (std::ferror(m_file)) throw EInOutError(FailureCode());
            return line;
        }
        if (c == '\n') break;
        line.push_back(static_cast<char16_t>(c));
    }
    // Only a CR right before the LF belongs to the line end.
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    return line;
}

void TextFile::Close()
{
    if (!m_file) throw EInOutError(kFileNotOpen);
    std::FILE* file = m_file;
    m_file = nullptr;
    ClearFailureCause();
    // fclose releases the stream even when flushing the buffer fails.
    if (std::fclose(file) != 0 && m_writing) throw EInOutError(WriteFailureCode(errno));
}

}  // namespace quillane
