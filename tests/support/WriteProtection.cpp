/*
 * Makes a path unwritable while a WriteProtection lives and puts it back on destruction, with one
 * implementation per platform. The constructor picks a method and records it in m_kind, along with
 * what must be restored: the original mode bits or file attributes, or the saved access list. When
 * it cannot protect the path, it leaves m_kind as None and fills m_reason. The destructor undoes
 * only what m_kind records. OpenDescriptorCount counts the process's open descriptors or handles,
 * for leak checks.
 */
#include "WriteProtection.h"

#ifdef _WIN32
#include "TempFolder.h"

#include <windows.h>
#include <aclapi.h>
#else
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillane::test {

#ifdef _WIN32

namespace {

std::wstring Wide(const std::string& hostPath)
{
    return FsPath(hostPath).wstring();
}

}  // namespace

WriteProtection::WriteProtection(std::string hostPath) : m_path(std::move(hostPath))
{
    const std::wstring path = Wide(m_path);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        m_reason = "cannot read the attributes of " + m_path;
        return;
    }
    // Folders go to ProtectFolder, which sets m_kind itself. A file keeps its original attributes
    // in m_mode for Lift to restore.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        ProtectFolder();
    } else if (SetFileAttributesW(path.c_str(), attributes | FILE_ATTRIBUTE_READONLY)) {
        m_mode = attributes;
        m_kind = Kind::Attribute;
    } else {
        m_reason = "cannot set the read-only attribute: error " + std::to_string(GetLastError());
    }
    // Each protection is tested by actually trying to write. If the write still works, the change
    // is undone at once and the object stays inactive.
    if (Active() && StillWritable()) {
        Lift();
        m_reason = "the protection does not bind this process (Wine run as root?)";
    }
}

WriteProtection::~WriteProtection()
{
    // When m_kind is None, Lift changes nothing on disk, but it still frees a descriptor that
    // ProtectFolder saved before failing.
    Lift();
}

// Folders ignore the read-only attribute; a denying entry in the access list
// stops new files, new folders and removals in it.
void WriteProtection::ProtectFolder()
{
    std::wstring path = Wide(m_path);
    PACL current = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &current,
                              nullptr, &descriptor) != ERROR_SUCCESS) {
        m_reason = "cannot read the folder's access list";
        return;
    }
    // Saved before the change so that Lift can restore it. m_savedDacl points into this
    // descriptor, which is kept even if the steps below fail, so the destructor's Lift still frees
    // it.
    m_savedDescriptor = descriptor;
    m_savedDacl = current;
    EXPLICIT_ACCESSW deny{};
    wchar_t trustee[] = L"CURRENT_USER";
    BuildExplicitAccessWithNameW(&deny, trustee, FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD,
                                 DENY_ACCESS, NO_INHERITANCE);
    PACL denying = nullptr;
    // Builds a new list from the current one plus the deny entry. The new list is freed whether or
    // not applying it worked.
    DWORD rc = SetEntriesInAclW(1, &deny, current, &denying);
    if (rc == ERROR_SUCCESS)
        rc = SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, denying,
                                   nullptr);
    if (denying) LocalFree(denying);
    if (rc != ERROR_SUCCESS) {
        m_reason = "cannot deny writing in the folder's access list: error " + std::to_string(rc);
        return;
    }
    m_kind = Kind::Acl;
}

bool WriteProtection::StillWritable() const
{
    const std::wstring path = Wide(m_path);
    const bool folder = m_kind == Kind::Acl;
    // A folder is probed by creating a new file in it, which is removed again on success; a file
    // is simply opened for writing. Any failure to open counts as not writable.
    const std::wstring probe = folder ? path + L"\\.write-protection-probe" : path;
    HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           folder ? CREATE_NEW : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    if (folder) DeleteFileW(probe.c_str());
    return true;
}

void WriteProtection::Lift()
{
    std::wstring path = Wide(m_path);
    if (m_kind == Kind::Attribute) SetFileAttributesW(path.c_str(), m_mode);
    // The access list is put back before the descriptor that holds it is freed.
    if (m_kind == Kind::Acl)
        SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              static_cast<PACL>(m_savedDacl), nullptr);
    if (m_savedDescriptor) LocalFree(m_savedDescriptor);
    m_savedDescriptor = nullptr;
    m_savedDacl = nullptr;
    m_kind = Kind::None;
}

int OpenDescriptorCount()
{
    DWORD count = 0;
    // Returns -1 when the handle count cannot be read.
    return GetProcessHandleCount(GetCurrentProcess(), &count) ? static_cast<int>(count) : -1;
}

#else

WriteProtection::WriteProtection(std::string hostPath) : m_path(std::move(hostPath))
{
    struct stat st {};
    if (stat(m_path.c_str(), &st) != 0) {
        m_reason = "cannot stat " + m_path;
        return;
    }
    // Mode bits do not bind root, so they are used only for other users.
    if (geteuid() != 0) {
        m_mode = st.st_mode & 07777;
        // Clears every write bit and keeps the rest: 0755 becomes 0555. m_mode keeps the full
        // 07777 bits for the restore.
        if (chmod(m_path.c_str(), m_mode & ~0222) == 0) m_kind = Kind::Mode;
        else m_reason = std::string("chmod failed: ") + std::strerror(errno);
        return;
    }
    if (SetImmutable(true)) m_kind = Kind::Immutable;
    else m_reason = std::string("running as root, and the immutable attribute cannot be set here: ") +
                    std::strerror(errno);
}

WriteProtection::~WriteProtection()
{
    if (m_kind == Kind::Mode) chmod(m_path.c_str(), m_mode);
    if (m_kind == Kind::Immutable) SetImmutable(false);
}

bool WriteProtection::SetImmutable(bool on)
{
    // O_RDONLY opens folders as well as files, and the flags are read and written through this
    // descriptor.
    int fd = open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    // errno is kept across close, so a caller that reports the failure with strerror sees the
    // error of the step that failed.
    int saved = errno;
    close(fd);
    errno = saved;
    return ok;
}

int OpenDescriptorCount()
{
    int count = 0;
    // Only descriptors 0 to 4095 are probed. F_GETFD succeeds for each one that is open.
    for (int fd = 0; fd < 4096; ++fd)
        if (fcntl(fd, F_GETFD) != -1) ++count;
    return count;
}

#endif

}  // namespace quillane::test
