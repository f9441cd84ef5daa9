#include "FileSystem.h"

#include "Errors.h"
#include "FileClaimSteps.h"
#include "FileLoops.h"
#include "Paths.h"

#include <algorithm>

#include <windows.h>

namespace quillane {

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
    /// Closes now; returns the code of a failed close, else 0.
    DWORD Close()
    {
        HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return handle != INVALID_HANDLE_VALUE && !CloseHandle(handle) ? GetLastError() : 0;
    }

private:
    HANDLE m_handle;
};

// A temporary file beside the target, deleted when it goes unless released.
class TemporarySibling {
public:
    explicit TemporarySibling(const std::wstring& folderPrefix) : m_file(Create(folderPrefix, m_path)) {}
    ~TemporarySibling()
    {
        m_file.Close();
        if (!m_path.empty()) DeleteFileW(m_path.c_str());
    }
    TemporarySibling(const TemporarySibling&) = delete;
    TemporarySibling& operator=(const TemporarySibling&) = delete;

    FileHandle& File() { return m_file; }
    const std::wstring& Path() const { return m_path; }
    void Release() { m_path.clear(); }

private:
    static HANDLE Create(const std::wstring& folderPrefix, std::wstring& path)
    {
        HANDLE handle = INVALID_HANDLE_VALUE;
        CreateTemporaryName([&](const std::string& name) {
            const std::wstring candidate = folderPrefix + std::wstring(name.begin(), name.end());
            handle = CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                 nullptr);
            if (handle != INVALID_HANDLE_VALUE) {
                path = candidate;
                return true;
            }
            const DWORD code = GetLastError();
            if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) throw EInOutError(static_cast<int>(code));
            return false;
        });
        return handle;
    }

    std::wstring m_path;
    FileHandle m_file;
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
    if (!target.empty() && IsSeparator(target.back()))
        throw EInOutError(DirectoryExists(path) ? kAccessDenied : kPathNotFound);

    TemporarySibling temp(FolderPrefix(target));
    WriteAll(bytes, [&temp](const std::uint8_t* from, std::size_t size) {
        DWORD written = 0;
        if (!WriteFile(temp.File().Get(), from, static_cast<DWORD>(std::min(size, kMaxPiece)), &written, nullptr))
            RaiseLastError();
        return static_cast<std::size_t>(written);
    });
    if (DWORD code = temp.File().Close()) throw EInOutError(static_cast<int>(code));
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

    LARGE_INTEGER size{};
    const bool sized = GetFileSizeEx(file.Get(), &size) && size.QuadPart > 0;
    return ReadToEnd(sized ? static_cast<size_t>(size.QuadPart) : 0, [&file](std::uint8_t* into, std::size_t want) {
        DWORD n = 0;
        if (!ReadFile(file.Get(), into, static_cast<DWORD>(std::min(want, kMaxPiece)), &n, nullptr)) RaiseLastError();
        return static_cast<std::size_t>(n);
    });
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

namespace {

FileClaimIdentity IdentityOfHandle(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) RaiseLastError();
    return {info.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace

std::optional<FileClaimIdentity> CreateNewFile(const String& path)
{
    const std::wstring wide = WidePath(path);
    FileHandle file(CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) return std::nullopt;
        // A folder of that name may be refused as access denied rather than as there.
        if (code == ERROR_ACCESS_DENIED && Attributes(wide) != INVALID_FILE_ATTRIBUTES) return std::nullopt;
        throw EInOutError(static_cast<int>(code));
    }
    try {
        return IdentityOfHandle(file.Get());
    } catch (...) {
        file.Close();
        DeleteFileW(wide.c_str());
        throw;
    }
}

std::optional<FileClaimIdentity> IdentityOf(const String& path)
{
    // No access asked for: only the file's information is read, whoever holds it open.
    FileHandle file(CreateFileW(WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.Get(), &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return FileClaimIdentity{info.dwVolumeSerialNumber,
                             (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

bool RemoveEmptyFolder(const String& path)
{
    return RemoveDirectoryW(WidePath(path).c_str()) != 0;
}

void CreateDir(const String& path)
{
    // ERROR_ALREADY_EXISTS for any entry of that name, ERROR_PATH_NOT_FOUND
    // for a missing parent.
    if (!CreateDirectoryW(WidePath(path).c_str(), nullptr)) RaiseLastError();
}

}  // namespace quillane
