#include "HostFile.h"

#include "Errors.h"
#include "Paths.h"

#include <algorithm>

#include <windows.h>

namespace quillane {

namespace {

HANDLE Handle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

[[noreturn]] void RaiseLastError()
{
    throw EInOutError(static_cast<int>(GetLastError()));
}

// ReadFile and WriteFile take a DWORD count.
constexpr std::size_t kMaxPiece = 1u << 30;

}  // namespace

HostFile::HostFile(const std::string& hostPath, Mode mode)
{
    // A Windows path is a host path already.
    const String rooted = RootedPath(Utf8ToString(hostPath));
    const std::wstring wide(rooted.begin(), rooted.end());
    // FILE_APPEND_DATA without FILE_WRITE_DATA: every write goes to the end.
    const DWORD access = mode == Mode::Read ? GENERIC_READ : GENERIC_READ | FILE_APPEND_DATA;
    // Others may read, write and rename it meanwhile: the lock is what orders them.
    const HANDLE handle = CreateFileW(wide.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, mode == Mode::Read ? OPEN_EXISTING : OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    // A folder cannot be opened this way: Windows answers "access denied".
    if (handle == INVALID_HANDLE_VALUE) RaiseLastError();
    m_handle = reinterpret_cast<std::intptr_t>(handle);
}

HostFile::~HostFile()
{
    CloseHandle(Handle(m_handle));
}

std::size_t HostFile::Read(char* into, std::size_t size)
{
    DWORD n = 0;
    if (!ReadFile(Handle(m_handle), into, static_cast<DWORD>(std::min(size, kMaxPiece)), &n, nullptr)) {
        // The writing end of a pipe closed: its end.
        if (GetLastError() == ERROR_BROKEN_PIPE) return 0;
        RaiseLastError();
    }
    return n;
}

void HostFile::Seek(std::uint64_t offset)
{
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(Handle(m_handle), to, nullptr, FILE_BEGIN)) RaiseLastError();
}

std::uint64_t HostFile::Size()
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(Handle(m_handle), &size)) RaiseLastError();
    return static_cast<std::uint64_t>(size.QuadPart);
}

void HostFile::Append(std::string_view bytes)
{
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!WriteFile(Handle(m_handle), bytes.data(), static_cast<DWORD>(std::min(bytes.size(), kMaxPiece)), &written,
                       nullptr))
            RaiseLastError();
        if (written == 0) throw EInOutError(kDiskFull);
        bytes.remove_prefix(written);
    }
}

void HostFile::Lock(bool exclusive)
{
    // The whole range a file can have, so that the lock holds however far
    // the file grows.
    OVERLAPPED from{};
    if (!LockFileEx(Handle(m_handle), exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0, 0, MAXDWORD, MAXDWORD, &from))
        RaiseLastError();
}

void HostFile::Unlock()
{
    OVERLAPPED from{};
    UnlockFileEx(Handle(m_handle), 0, MAXDWORD, MAXDWORD, &from);
}

}  // namespace quillane
