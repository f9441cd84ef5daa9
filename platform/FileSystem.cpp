#include "FileSystem.h"

#include "Errors.h"
#include "Paths.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillane {

namespace {

std::string HostParent(const std::string& host)
{
    std::string path = host;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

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
    std::string host = HostPath(path);
    FileDescriptor fd(::open(host.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) RaiseForErrno(errno, host);
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0) RaiseForErrno(errno, host);
    if (S_ISDIR(st.st_mode)) throw EInOutError(5);

    Bytes bytes;
    if (S_ISREG(st.st_mode) && st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
    std::uint8_t block[65536];
    for (;;) {
        ssize_t n = ::read(fd.Get(), block, sizeof block);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw EInOutError(WindowsCodeFromErrno(errno));
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), block, block + n);
    }
    return bytes;
}

bool DeleteFile(const String& path)
{
    return ::unlink(HostPath(path).c_str()) == 0;
}

void CreateDir(const String& path)
{
    std::string host = HostPath(path);
    if (::mkdir(host.c_str(), 0777) != 0) throw EInOutError(WindowsCodeFromErrno(errno, true));
}

}  // namespace quillane
