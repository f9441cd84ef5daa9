#include "FileSystem.h"

#include "Ascii.h"
#include "Errors.h"
#include "Paths.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#ifdef _WIN32
#include <algorithm>
#include <cwchar>

#include <windows.h>
#else
#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillane {

bool FolderListing::MayHold(StringView name) const
{
    if (!m_names) return true;
    // Most names asked about are ASCII: lowered straight from UTF-16.
    std::string key;
    key.reserve(name.size());
    for (char16_t unit : name) {
        if (unit >= 0x80) return m_names->count(AsciiLowered(StringToUtf8(name))) > 0;
        key.push_back(static_cast<char>(AsciiLower(unit)));
    }
    return m_names->count(key) > 0;
}

#ifdef _WIN32

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");

// The program's paths are Windows paths already; only the character type
// differs, and the roots are those in force.
std::wstring WidePath(const String& path)
{
    const String rooted = RootedPath(path);
    return std::wstring(rooted.begin(), rooted.end());
}

[[noreturn]] void RaiseLastError()
{
    throw EInOutError(static_cast<int>(GetLastError()));
}

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// The folder part of a path with its final separator ("C:\a\" of "C:\a\b.jpg",
// "C:" of "C:b.jpg"), empty for a bare name in the current folder.
std::wstring FolderPrefix(const std::wstring& path)
{
    size_t end = path.find_last_of(L"\\/:");
    return end == std::wstring::npos ? std::wstring() : path.substr(0, end + 1);
}

DWORD Attributes(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str());
}

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : m_handle(handle) {}
    ~FileHandle()
    {
        if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    HANDLE Get() const { return m_handle; }

private:
    HANDLE m_handle;
};

// A temporary file beside the target, deleted when it goes unless released.
class TemporarySibling {
public:
    explicit TemporarySibling(const std::wstring& folderPrefix)
    {
        static std::atomic<unsigned> counter{0};
        std::random_device entropy;
        // Fixed length, independent of the target's name, so only the target
        // name itself can be too long for the file system.
        for (int attempt = 0; attempt < 100; ++attempt) {
            wchar_t suffix[32];
            std::swprintf(suffix, std::size(suffix), L"%08x%04x", static_cast<unsigned>(entropy()),
                          counter.fetch_add(1) & 0xFFFF);
            std::wstring candidate = folderPrefix + L".quillane-" + suffix + L".tmp";
            HANDLE handle = CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
            if (handle != INVALID_HANDLE_VALUE) {
                m_handle = handle;
                m_path = candidate;
                return;
            }
            DWORD code = GetLastError();
            if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) throw EInOutError(static_cast<int>(code));
        }
        throw EInOutError(ERROR_ALREADY_EXISTS);
    }
    ~TemporarySibling()
    {
        if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
        if (!m_path.empty()) DeleteFileW(m_path.c_str());
    }
    TemporarySibling(const TemporarySibling&) = delete;
    TemporarySibling& operator=(const TemporarySibling&) = delete;

    HANDLE Handle() const { return m_handle; }
    const std::wstring& Path() const { return m_path; }
    /// Closes now; returns the code of a failed close, else 0.
    DWORD Close()
    {
        HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return handle != INVALID_HANDLE_VALUE && !CloseHandle(handle) ? GetLastError() : 0;
    }
    void Release() { m_path.clear(); }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    std::wstring m_path;
};

// WriteFile and ReadFile count in DWORDs; larger buffers go in pieces.
constexpr size_t kMaxPiece = 1u << 30;

}  // namespace

FolderListing FolderListing::Read(const String&)
{
    // A name is found on Windows by its short name too, and without regard to
    // case beyond ASCII: there every name is asked about.
    return FolderListing();
}

bool FileExists(const String& path)
{
    DWORD attributes = Attributes(WidePath(path));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const String& path)
{
    DWORD attributes = Attributes(WidePath(path));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void SaveBytesToFile(const Bytes& bytes, const String& path)
{
    std::wstring target = WidePath(path);
    if (!target.empty() && IsSeparator(target.back())) {
        DWORD attributes = Attributes(target);
        bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        throw EInOutError(folder ? 5 : 3);
    }

    TemporarySibling temp(FolderPrefix(target));
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD piece = static_cast<DWORD>(std::min(bytes.size() - done, kMaxPiece));
        DWORD written = 0;
        if (!WriteFile(temp.Handle(), bytes.data() + done, piece, &written, nullptr)) RaiseLastError();
        if (written == 0) throw EInOutError(101);
        done += written;
    }
    if (DWORD code = temp.Close()) throw EInOutError(static_cast<int>(code));
    // Refused, like opening it for writing would be, for a read-only file, a
    // folder, or a file another program holds open.
    if (!MoveFileExW(temp.Path().c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) RaiseLastError();
    temp.Release();
}

Bytes ReadFileBytes(const String& path)
{
    // A folder cannot be opened this way: Windows answers "access denied".
    FileHandle file(CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE) RaiseLastError();

    // As elsewhere: the file's own size straight into place, what lies past
    // it through a small buffer.
    LARGE_INTEGER size{};
    Bytes bytes(GetFileSizeEx(file.Get(), &size) && size.QuadPart > 0 ? static_cast<size_t>(size.QuadPart) : 0);
    size_t filled = 0;
    std::uint8_t more[4096];
    for (;;) {
        const bool inPlace = filled < bytes.size();
        // One ReadFile takes at most a DWORD's worth.
        const DWORD want = inPlace ? static_cast<DWORD>(std::min<size_t>(bytes.size() - filled, 1u << 30)) : sizeof more;
        DWORD n = 0;
        if (!ReadFile(file.Get(), inPlace ? bytes.data() + filled : more, want, &n, nullptr)) RaiseLastError();
        if (n == 0) break;
        if (!inPlace) bytes.insert(bytes.end(), more, more + n);
        filled += n;
    }
    bytes.resize(filled);
    return bytes;
}

Bytes ReadHostFileBytes(const std::string& hostPath)
{
    // A Windows path is a host path already.
    return ReadFileBytes(Utf8ToString(hostPath));
}

bool RemoveFile(const String& path)
{
    return DeleteFileW(WidePath(path).c_str()) != 0;
}

void CreateDir(const String& path)
{
    // ERROR_ALREADY_EXISTS (183) for any entry of that name, ERROR_PATH_NOT_FOUND (3)
    // for a missing parent.
    if (!CreateDirectoryW(WidePath(path).c_str(), nullptr)) RaiseLastError();
}

#else

namespace {

bool HostIsDirectory(const std::string& host)
{
    struct stat st {};
    return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ENOENT means a missing file only when the folder that should hold it exists.
[[noreturn]] void RaiseForErrno(int err, const std::string& host)
{
    bool missingFolder = err == ENOENT && !HostIsDirectory(HostParent(host));
    throw EInOutError(WindowsCodeFromErrno(err, missingFolder));
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return m_fd; }
    /// Closes now; returns the errno of a failed close, else 0.
    int Close()
    {
        int fd = m_fd;
        m_fd = -1;
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int m_fd;
};

// A temporary file beside the target, unlinked when it goes unless released.
class TemporarySibling {
public:
    explicit TemporarySibling(const std::string& folder)
    {
        static std::atomic<unsigned> counter{0};
        std::random_device entropy;
        // Fixed length, independent of the target's name, so only the target
        // name itself can be too long for the file system.
        for (int attempt = 0; attempt < 100; ++attempt) {
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, "%08x%04x", static_cast<unsigned>(entropy()),
                          counter.fetch_add(1) & 0xFFFF);
            std::string candidate = folder + "/.quillane-" + suffix + ".tmp";
            int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                m_fd = fd;
                m_path = candidate;
                return;
            }
            if (errno != EEXIST) RaiseForErrno(errno, candidate);
        }
        throw EInOutError(WindowsCodeFromErrno(EEXIST));
    }
    ~TemporarySibling()
    {
        if (m_fd >= 0) ::close(m_fd);
        if (!m_path.empty()) ::unlink(m_path.c_str());
    }
    TemporarySibling(const TemporarySibling&) = delete;
    TemporarySibling& operator=(const TemporarySibling&) = delete;

    int Fd() const { return m_fd; }
    const std::string& Path() const { return m_path; }
    int Close()
    {
        int fd = m_fd;
        m_fd = -1;
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }
    void Release() { m_path.clear(); }

private:
    int m_fd = -1;
    std::string m_path;
};

}  // namespace

FolderListing FolderListing::Read(const String& folder)
{
    FolderListing listing;
    std::string host = HostPath(folder);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(host.empty() ? "." : host.c_str()), &::closedir);
    if (!dir) return listing;
    std::unordered_set<std::string> names;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry) break;
        names.insert(AsciiLowered(entry->d_name));
    }
    // A listing cut short by an error could miss names: it rules nothing out.
    if (errno == 0) listing.m_names = std::move(names);
    return listing;
}

bool FileExists(const String& path)
{
    struct stat st {};
    return stat(HostPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const String& path)
{
    return HostIsDirectory(HostPath(path));
}

void SaveBytesToFile(const Bytes& bytes, const String& path)
{
    std::string host = HostPath(path);
    std::string folder = HostParent(host);
    if (!host.empty() && host.back() == '/') throw EInOutError(HostIsDirectory(host) ? 5 : 3);

    // rename() would replace a file the account may not write; refuse it as
    // opening that file for writing would.
    struct stat st {};
    if (stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(host.c_str(), W_OK) != 0)
        RaiseForErrno(errno, host);

    TemporarySibling temp(folder);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(temp.Fd(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw EInOutError(WindowsCodeFromErrno(errno));
        }
        if (n == 0) throw EInOutError(101);
        done += static_cast<size_t>(n);
    }
    if (int err = temp.Close()) throw EInOutError(WindowsCodeFromErrno(err));
    if (::rename(temp.Path().c_str(), host.c_str()) != 0) RaiseForErrno(errno, host);
    temp.Release();
}

Bytes ReadFileBytes(const String& path)
{
    return ReadHostFileBytes(HostPath(path));
}

Bytes ReadHostFileBytes(const std::string& host)
{
    FileDescriptor fd(::open(host.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) RaiseForErrno(errno, host);
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0) RaiseForErrno(errno, host);
    if (S_ISDIR(st.st_mode)) throw EInOutError(5);

    // A file's own size is read straight into place. Past it (a file that
    // grew, or one whose size is not known ahead) the reading goes on through
    // a small buffer, so that a file of exactly its size costs no more room.
    Bytes bytes(S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0);
    size_t filled = 0;
    std::uint8_t more[4096];
    for (;;) {
        const bool inPlace = filled < bytes.size();
        ssize_t n = inPlace ? ::read(fd.Get(), bytes.data() + filled, bytes.size() - filled)
                            : ::read(fd.Get(), more, sizeof more);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw EInOutError(WindowsCodeFromErrno(errno));
        }
        if (n == 0) break;
        if (!inPlace) bytes.insert(bytes.end(), more, more + n);
        filled += static_cast<size_t>(n);
    }
    bytes.resize(filled);
    return bytes;
}

bool RemoveFile(const String& path)
{
    return ::unlink(HostPath(path).c_str()) == 0;
}

void CreateDir(const String& path)
{
    std::string host = HostPath(path);
    if (::mkdir(host.c_str(), 0777) != 0) throw EInOutError(WindowsCodeFromErrno(errno, true));
}

#endif

}  // namespace quillane
