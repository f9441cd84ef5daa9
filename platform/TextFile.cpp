#include "TextFile.h"

#include "Errors.h"
#include "Paths.h"

#include <cerrno>

#include <sys/stat.h>

namespace quillane {

namespace {

// Codes the run-time library gives for misuse of a text file.
constexpr int kFileNotOpen = 103;
constexpr int kNotOpenForInput = 104;
constexpr int kNotOpenForOutput = 105;
constexpr int kDiskFull = 101;

bool ParentFolderExists(const std::string& host)
{
    size_t slash = host.rfind('/');
    std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
    struct stat st {};
    return stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A failed buffered write: stdio leaves errno at the cause; a write that came
// up short without one is the classic "Disk full".
int WriteFailureCode(int err)
{
    return err == 0 ? kDiskFull : WindowsCodeFromErrno(err);
}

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
    std::string host = HostPath(m_path);
    // On a missing folder Windows answers "path not found", the run-time
    // library's "Invalid filename".
    if (!ParentFolderExists(host)) throw EInOutError(3);
    m_file = std::fopen(host.c_str(), "wb");
    if (!m_file) throw EInOutError(WindowsCodeFromErrno(errno, true));
    m_writing = true;
}

void TextFile::Reset()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    std::string host = HostPath(m_path);
    std::FILE* file = std::fopen(host.c_str(), "rb");
    if (!file) throw EInOutError(WindowsCodeFromErrno(errno, errno == ENOENT && !ParentFolderExists(host)));
    // fopen accepts a folder for reading; Windows refuses to open one as a file.
    struct stat st {};
    if (fstat(fileno(file), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(file);
        throw EInOutError(5);
    }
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
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) throw EInOutError(WriteFailureCode(errno));
}

String TextFile::ReadLine()
{
    if (!m_file) throw EInOutError(kFileNotOpen);
    if (m_writing) throw EInOutError(kNotOpenForInput);
    String line;
    for (;;) {
        int c = std::fgetc(m_file);
        if (c == EOF) {
            if (std::ferror(m_file)) throw EInOutError(WindowsCodeFromErrno(errno));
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
    errno = 0;
    // fclose releases the stream even when flushing the buffer fails.
    if (std::fclose(file) != 0 && m_writing) throw EInOutError(WriteFailureCode(errno));
}

}  // namespace quillane
