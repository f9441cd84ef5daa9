/*
 * Carries out the program's file operations on POSIX hosts. Each operation turns a program path
 * into a host path with HostPath and reports failures as EInOutError with Windows codes, mostly
 * through RaiseForHostErrno. SaveBytesToFile writes into a TemporarySibling in the target's folder
 * and renames it over the target only after every byte is written and the descriptor has closed
 * without error, so a failed save leaves the old file as it was. CreateNewFile and IdentityOf
 * describe a file by its device and inode numbers.
 */
#include "FileSystem.h"

#include "Ascii.h"
#include "Errors.h"
#include "FileClaimSteps.h"
#include "FileLoops.h"
#include "HostErrno.h"
#include "Paths.h"

#include <cerrno>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillane {

namespace {

bool HostIsDirectory(const std::string& host)
{
    // stat follows symbolic links, so a link to a folder counts as a folder.
    struct stat st {};
    return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Owns one descriptor; -1 means none, and both the destructor and Close skip it.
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
        // m_fd is cleared before closing, so the destructor never closes the same number a second
        // time, even when this close fails.
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int m_fd;
};

// A temporary file beside the target, unlinked when it goes unless released.
class TemporarySibling {
public:
    // Create writes the chosen name into m_path through its reference; this works only because
    // m_path is declared before m_fd and so is constructed first.
    explicit TemporarySibling(const std::string& folder) : m_fd(Create(folder, m_path)) {}
    ~TemporarySibling()
    {
        // A released sibling has an empty path, so its file is kept; otherwise the descriptor is
        // closed and the file removed.
        m_fd.Close();
        if (!m_path.empty()) ::unlink(m_path.c_str());
    }
    TemporarySibling(const TemporarySibling&) = delete;
    TemporarySibling& operator=(const TemporarySibling&) = delete;

    FileDescriptor& File() { return m_fd; }
    const std::string& Path() const { return m_path; }
    void Release() { m_path.clear(); }

private:
    static int Create(const std::string& folder, std::string& path)
    {
        int fd = -1;
        CreateTemporaryName([&](const std::string& name) {
            const std::string candidate = folder + "/" + name;
            // O_EXCL fails with EEXIST when the name is taken; the callback then returns false,
            // while any other error is raised at once.
            fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST) RaiseForHostErrno(errno, candidate);
            if (fd >= 0) path = candidate;
            return fd >= 0;
        });
        return fd;
    }

    // Must stay declared before m_fd; see the constructor.
    std::string m_path;
    FileDescriptor m_fd;
};

}  // namespace

FolderListing FolderListing::Read(const String& folder)
{
    FolderListing listing;
    std::string host = HostPath(folder);
    // An empty host path means the current folder.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(host.empty() ? "." : host.c_str()), &::closedir);
    if (!dir) return listing;
    std::unordered_set<std::string> names;
    for (;;) {
        // readdir returns null both at the end and on an error; only a reset errno tells the two
        // apart.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry) break;
        // Names are stored lowercased in ASCII, so lookups ignore ASCII case only.
        names.insert(AsciiLowered(entry->d_name));
    }
    // A listing cut short by an error could miss names: it rules nothing out.
    if (errno == 0) listing.m_names = std::move(names);
    return listing;
}

bool FileExists(const String& path)
{
    struct stat st {};
    // Only regular files count: a folder, device or pipe gives false; links are followed.
    return stat(HostPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const String& path)
{
    return HostIsDirectory(HostPath(path));
}

void SaveBytesToFile(const Bytes& bytes, const String& path)
{
    std::string host = HostPath(path);
    // A trailing slash cannot name a file: "a/" gives kAccessDenied when a is a folder, else
    // kPathNotFound.
    if (!host.empty() && host.back() == '/') throw EInOutError(HostIsDirectory(host) ? kAccessDenied : kPathNotFound);

    // rename() would replace a file the account may not write; refuse it as
    // opening that file for writing would.
    struct stat st {};
    if (stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(host.c_str(), W_OK) != 0)
        RaiseForHostErrno(errno, host);

    // The temporary file lies in the target's folder because rename works only within one file
    // system, where it replaces the target in a single step.
    TemporarySibling temp(HostParent(host));
    WriteAll(bytes, [&temp](const std::uint8_t* from, std::size_t size) {
        for (;;) {
            // A call interrupted by a signal is retried; a short count goes back to WriteAll as
            // written.
            ssize_t n = ::write(temp.File().Get(), from, size);
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) throw EInOutError(WindowsCodeFromErrno(errno));
        }
    });
    // A write error may only show up at close; throwing here lets the destructor remove the
    // temporary file.
    if (int err = temp.File().Close()) throw EInOutError(WindowsCodeFromErrno(err));
    if (::rename(temp.Path().c_str(), host.c_str()) != 0) RaiseForHostErrno(errno, host);
    // After the rename the temporary path names the target, so it must not be unlinked.
    temp.Release();
}

Bytes ReadFileBytes(const String& path)
{
    return ReadHostFileBytes(HostPath(path));
}

Bytes ReadHostFileBytes(const std::string& host)
{
    FileDescriptor fd(::open(host.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) RaiseForHostErrno(errno, host);
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0) RaiseForHostErrno(errno, host);
    // POSIX lets a folder be opened for reading; it is refused as Windows refuses it.
    if (S_ISDIR(st.st_mode)) throw EInOutError(kAccessDenied);

    // Pipes, devices and empty files report no usable size and get 0; a regular file of 5000 bytes
    // gives 5000.
    const std::size_t knownSize = S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    return ReadToEnd(knownSize, [&fd](std::uint8_t* into, std::size_t size) {
        for (;;) {
            ssize_t n = ::read(fd.Get(), into, size);
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) throw EInOutError(WindowsCodeFromErrno(errno));
        }
    });
}

bool RemoveFile(const String& path)
{
    return ::unlink(HostPath(path).c_str()) == 0;
}

std::optional<FileClaimIdentity> CreateNewFile(const String& path)
{
    const std::string host = HostPath(path);
    FileDescriptor fd(::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.Get() < 0) {
        // An existing entry of that name means the file was not created here: no identity.
        if (errno == EEXIST) return std::nullopt;
        RaiseForHostErrno(errno, host);
    }
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0) {
        const int err = errno;
        ::unlink(host.c_str());
        RaiseForHostErrno(err, host);
    }
    return FileClaimIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::optional<FileClaimIdentity> IdentityOf(const String& path)
{
    struct stat st {};
    // lstat does not follow links, so a symbolic link gives nothing even when it points at a
    // regular file.
    if (lstat(HostPath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileClaimIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool RemoveEmptyFolder(const String& path)
{
    return ::rmdir(HostPath(path).c_str()) == 0;
}

void CreateDir(const String& path)
{
    std::string host = HostPath(path);
    if (::mkdir(host.c_str(), 0777) != 0) throw EInOutError(WindowsCodeFromErrno(errno, true));
}

}  // namespace quillane
